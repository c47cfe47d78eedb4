// Opening a document or web address with the program the shell associates
// with it.
#pragma once

#include <string>

// Asks the shell to open the target with the verb "open", shown normally,
// without waiting; whether the shell succeeded is not reported.
void ShellOpen(const std::string& target);
