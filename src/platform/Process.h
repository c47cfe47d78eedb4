// Starting programs through the shell, and the Administrators check.
#pragma once

#include <string>

// Starts file through the shell with the verb "open" and waits until the
// started process has ended. Returns at once when the shell reports success
// without a process to wait for. Raises Exception with the system's text for
// the error when the start fails.
void RunAndWait(const std::string& file, const std::string& parameters,
                const std::string& directory, bool hidden);

// True when the effective token of the process has the built-in
// Administrators group enabled; any failure gives false.
bool IsUserAdmin();
