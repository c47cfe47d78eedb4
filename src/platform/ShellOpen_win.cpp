#include "platform/ShellOpen.h"

#include "platform/Text.h"

#include <windows.h>
#include <shellapi.h>

void ShellOpen(const std::string& target) {
    const std::u16string wide = Utf8ToUtf16(target);
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr,
                  SW_SHOW);
}
