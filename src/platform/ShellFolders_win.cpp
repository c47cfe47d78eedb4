#include "platform/ShellFolders.h"

#include "platform/Registry.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <windows.h>
#include <shlobj.h>

namespace {
constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string ShellFoldersValue(TRootKey root, const std::string& valueName) {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(kShellFoldersKey) || !reg.ValueExists(valueName)) return "";
    return reg.ReadUnicodeString(valueName);
}
}  // namespace

std::string GetSpecialFolder(int32_t csidl) {
    // The shell allocates the item list with the task allocator.
    unique_cotaskmem_ptr<ITEMIDLIST> items;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, items.put())) || !items) return "";
    wchar_t buffer[MAX_PATH] = {};
    return SHGetPathFromIDListW(items.get(), buffer) ? Narrow(buffer) : "";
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
    return Narrow(buffer);
}
