// The system's own text for an error code.
#pragma once

#include <cstdint>
#include <string>

// The text for a Windows error code on Windows, for an errno value on POSIX;
// "system error N" when the system has none.
std::string SystemErrorText(uint32_t code);
