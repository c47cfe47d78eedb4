// Paths of the shell's special folders, named by their CSIDL numbers, in
// UTF-8 without a trailing delimiter. Windows only.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t csidlPrograms = 0x0002;
constexpr int32_t csidlCommonPrograms = 0x0017;
constexpr int32_t csidlAppData = 0x001A;
constexpr int32_t csidlProgramFiles = 0x0026;

// Through the folder's item list (SHGetSpecialFolderLocation and
// SHGetPathFromIDListW); empty when the shell does not know the folder.
std::string GetSpecialFolder(int32_t csidl);

// GetSpecialFolder, else the value valueName of the "Shell Folders" key of the
// current user, else that of the machine; empty when none names the folder.
std::string GetShellFolder(int32_t csidl, const std::string& valueName);

// Through SHGetFolderPathW for the folder's current path; empty on failure.
std::string GetFolderPath(int32_t csidl);
