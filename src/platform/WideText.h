// UTF-8 text as the zero-terminated UTF-16 string the Win32 interfaces take.
// Windows only.
#pragma once

#include "platform/Text.h"

#include <windows.h>

#include <string>

struct TWideText {
    explicit TWideText(const std::string& text) : Text(Utf8ToUtf16(text)) {}
    LPCWSTR c_str() const { return reinterpret_cast<LPCWSTR>(Text.c_str()); }
    operator LPCWSTR() const { return c_str(); }
    std::u16string Text;
};
