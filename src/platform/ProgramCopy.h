// The running program's own file and arguments, and its temporary copy: a
// program that removes or replaces its own file runs from a copy in the
// temporary folder, which the system deletes when the copy ends. Windows only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The full path of the running program's file.
std::string ProgramFileName();

// The arguments after the program's own name, split as the C runtime does.
std::vector<std::string> ProgramArguments();

uint32_t CurrentProcessId();

// Copies the running program into the temporary folder and starts the copy
// with the arguments (each quoted). The copy's file is opened for deletion on
// close and that handle is inherited by the copy alone, so the file goes when
// the copy ends. Raises when the copy cannot be made or started.
void StartTemporaryCopy(const std::vector<std::string>& arguments);

// Waits until the process has ended, at most timeoutMs; true when it has (a
// process that is not there has ended).
bool WaitForProcessEnd(uint32_t processId, uint32_t timeoutMs);
