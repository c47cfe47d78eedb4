#include "platform/ShellOpen.h"

#include "platform/WideText.h"

#include <windows.h>
#include <shellapi.h>

void ShellOpen(const std::string& target) {
    ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOW);
}
