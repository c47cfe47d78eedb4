// A snapshot of what an installation touches: the file trees of given folders
// (names, folders, bytes) and the registry below given keys (keys, value
// types and bytes). Two snapshots compare equal when nothing changed; the
// difference lists every entry added, removed or changed.
#pragma once

#include "TempDirectory.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Flattens folder trees and registry branches into one sorted map from entry name to content, so
// that comparing two states is a comparison of two maps. The constructor fills the map through two
// walkers, one for files and one that calls itself for subkeys. The form of the names keeps
// folders, files, keys and values apart. Folders or keys that do not exist add nothing, so they
// show up as added once they are created and filled.
class TInstallSnapshot {
public:
    struct TKey {
        HKEY Root;
        std::wstring Path;
    };

    TInstallSnapshot(const std::vector<std::string>& folders, const std::vector<TKey>& keys) {
        for (const std::string& folder : folders) AddTree(folder);
        for (const TKey& key : keys) AddKey(key.Root, key.Path);
    }

    // One line per entry that differs ("+ added", "- removed", "~ changed").
    static std::vector<std::string> Difference(const TInstallSnapshot& before, const TInstallSnapshot& after) {
        std::vector<std::string> lines;
        // Removed and changed entries come first, in name order; the added ones follow from a
        // second pass, since this one sees only names in the earlier snapshot.
        for (const auto& [name, content] : before.FEntries) {
            const auto found = after.FEntries.find(name);
            if (found == after.FEntries.end()) lines.push_back("- " + name);
            else if (found->second != content) lines.push_back("~ " + name);
        }
        for (const auto& [name, content] : after.FEntries)
            if (!before.FEntries.count(name)) lines.push_back("+ " + name);
        return lines;
    }

    size_t Size() const { return FEntries.size(); }

private:
    void AddTree(const std::string& folder) {
        const std::filesystem::path root = std::filesystem::u8path(folder);
        if (!std::filesystem::exists(root)) return;
        // The iterator yields what lies below the root, not the root itself, so an empty root
        // folder leaves no entry.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string name = TTempDirectory::Utf8(entry.path());
            if (entry.is_directory()) {
                FEntries[name + "\\"] = "<folder>";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                FEntries[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }

    static std::string Narrow(const std::wstring& text) {
        // The explicit length keeps a terminator out of the result; an empty text, such as the
        // name of a key's default value, gives an empty string.
        std::string result(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr), 0);
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), int(result.size()), nullptr, nullptr);
        return result;
    }

    void AddKey(HKEY root, const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
        // Any root other than HKEY_LOCAL_MACHINE is labelled HKCU, so callers should pass only
        // these two.
        const std::string prefix = (root == HKEY_LOCAL_MACHINE ? "HKLM\\" : "HKCU\\") + Narrow(path);
        FEntries[prefix + "\\"] = "<key>";
        std::vector<std::wstring> subkeys;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameSize = 256;
            if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            subkeys.emplace_back(name, nameSize);
        }
        for (DWORD i = 0;; ++i) {
            wchar_t name[16384];
            DWORD nameSize = 16384, type = 0, size = 0;
            if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            std::string data(size, '\0');
            // The first call replaced nameSize with the length without its terminator; the full
            // capacity has to be restored or the second call would find the buffer too small.
            nameSize = 16384;
            RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
            data.resize(size);
            // Two backslashes mark a value and one at the end marks a key, so value Sub is
            // "X\\Sub" and subkey Sub is "X\Sub\". The type goes before the bytes: a DWORD of 1 is
            // "4:" and the bytes 1, 0, 0, 0, and a change of type alone is noticed.
            FEntries[prefix + "\\\\" + Narrow(std::wstring(name, nameSize))] = std::to_string(type) + ":" + data;
        }
        RegCloseKey(key);
        for (const std::wstring& subkey : subkeys) AddKey(root, path + L"\\" + subkey);
    }

    std::map<std::string, std::string> FEntries;
};
