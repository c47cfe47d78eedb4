#include "platform/ShellFolders.h"

#include "platform/Registry.h"
#include "platform/Text.h"

#include <windows.h>
#include <shlobj.h>

namespace {
constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The text up to the first zero unit of a MAX_PATH buffer, as UTF-8.
std::string Utf8Of(const wchar_t* buffer) {
    return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buffer)));
}

std::string ShellFoldersValue(TRootKey root, const std::string& valueName) {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(kShellFoldersKey) || !reg.ValueExists(valueName)) return "";
    return reg.ReadString(valueName);
}
}  // namespace

std::string GetSpecialFolder(int32_t csidl) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) return "";
    wchar_t buffer[MAX_PATH] = {};
    const bool found = SHGetPathFromIDListW(items, buffer);
    IMalloc* shellMalloc = nullptr;
    if (SUCCEEDED(SHGetMalloc(&shellMalloc))) {
        shellMalloc->Free(items);
        shellMalloc->Release();
    }
    return found ? Utf8Of(buffer) : "";
}

std::string GetShellFolder(int32_t csidl, const std::string& valueName) {
    std::string path = GetSpecialFolder(csidl);
    if (path.empty()) path = ShellFoldersValue(TRootKey::CurrentUser, valueName);
    if (path.empty()) path = ShellFoldersValue(TRootKey::LocalMachine, valueName);
    return path;
}

std::string GetFolderPath(int32_t csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return "";
    return Utf8Of(buffer);
}
