// Reading back what the shell integration writes: registry values through the
// UTF-16 interface, shell links through the shell's link object, whole files;
// and removing it again afterwards.
#pragma once

#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {

inline std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline HKEY RootOf(bool perUser) { return perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

inline bool KeyExists(HKEY root, const std::string& path) {
    unique_hkey key;
    return RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// A REG_SZ value as UTF-8; nullopt when the key or value is missing. A value
// of another type reads as "<type N>", a DWORD as "dword:N".
inline std::optional<std::string> ReadValue(HKEY root, const std::string& path, const std::string& name) {
    unique_hkey key;
    if (RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD && size == 4) {
        DWORD number = 0;
        RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
        return "dword:" + std::to_string(number);
    }
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    std::vector<wchar_t> data(size / 2 + 1, L'\0');
    RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    return Narrow(data.data());
}

// The key's value names in the order the registry enumerates them.
inline std::vector<std::string> ValueNames(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    unique_hkey key;
    if (RegOpenKeyExW(root, Wide(path).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(Narrow(name));
    }
    return names;
}

inline void DeleteKey(HKEY root, const std::string& path) { RegDeleteTreeW(root, Wide(path).c_str()); }

struct TLinkInfo {
    bool Loaded = false;
    std::string Path, WorkingDirectory, Arguments, IconLocation;
};

// A shell link as the shell's link object reads it back.
inline TLinkInfo ReadLink(const std::string& linkFile) {
    TLinkInfo info;
    TComPtr<IShellLinkW> link;
    TComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
        FAILED(file->Load(Wide(linkFile).c_str(), STGM_READ)))
        return info;
    info.Loaded = true;
    wchar_t buffer[MAX_PATH] = {};
    int icon = -1;
    if (link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK) info.Path = Narrow(buffer);
    buffer[0] = L'\0';
    if (link->GetWorkingDirectory(buffer, MAX_PATH) == S_OK) info.WorkingDirectory = Narrow(buffer);
    buffer[0] = L'\0';
    if (link->GetArguments(buffer, MAX_PATH) == S_OK) info.Arguments = Narrow(buffer);
    buffer[0] = L'\0';
    if (link->GetIconLocation(buffer, MAX_PATH, &icon) == S_OK) info.IconLocation = Narrow(buffer);
    return info;
}

inline std::string ReadFileBytes(const std::string& fileName) {
    unique_file file(CreateFileW(Wide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
    if (!file) return "<missing>";
    std::string data(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ReadFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    data.resize(read);
    return data;
}

inline bool FileExists(const std::string& fileName) {
    return GetFileAttributesW(Wide(fileName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The shell's path of a special folder with a trailing delimiter.
inline std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return Narrow(path) + "\\";
}

// COM on the test's thread, as the wizard has it on its GUI thread.
class TComTest : public ::testing::Test {
protected:
    void SetUp() override { FCom = std::make_unique<TComApartment>(); }
    void TearDown() override { FCom.reset(); }

private:
    std::unique_ptr<TComApartment> FCom;
};

}  // namespace shelltest
