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

// For a program that lives in the directory it changes. Started with
// "/dir DIR [/wait PID]" (as its temporary copy is), it waits for process PID
// to end and sets directory to DIR. Started without, from a directory that
// holds markerFile, it starts its temporary copy for that directory and
// returns false: the program should end. Otherwise directory is its own
// (with a trailing delimiter) and it runs in place.
bool RunFromTemporaryCopy(const std::string& markerFile, std::string& directory);

// Holds a named lock for the rest of the process; false when another process
// holds it already (the program is running).
bool FirstInstance(const std::string& name);

// Waits until the process has ended, at most timeoutMs; true when it has (a
// process that is not there has ended).
bool WaitForProcessEnd(uint32_t processId, uint32_t timeoutMs);
