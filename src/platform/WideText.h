// Text at the Win32 boundary: UTF-8 as the UTF-16 the Win32 interfaces take
// and back, and the system's messages. Windows only.
#pragma once

#include <windows.h>

#include <string>

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
// The text up to the first zero unit; a null pointer is the empty text.
std::string Narrow(const wchar_t* text);

// The system's message for an error code, looked up in the module's messages
// first when one is given; trimmed, and empty when there is none. The one
// reader of system messages (SystemErrorText is built on it).
std::string SystemMessage(DWORD code, HMODULE module = nullptr);
