// Files and directories through the UTF-16 interface of Win32.
#include "platform/Files.h"

#include "platform/SystemError.h"
#include "platform/WideText.h"

#include <windows.h>

namespace {
THandle FromHandle(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? INVALID_THANDLE : reinterpret_cast<THandle>(h);
}
}  // namespace

THandle FileOpenExisting(const std::string& name, TFileAccess access, TFileShare share) {
    static constexpr DWORD kAccess[] = {0, GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    static constexpr DWORD kShare[] = {0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE};
    return FromHandle(CreateFileW(Wide(name).c_str(), kAccess[static_cast<int>(access)],
                                  kShare[static_cast<int>(share)], nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

THandle FileCreateAlways(const std::string& name) {
    return FromHandle(CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void FileClose(THandle handle) {
    if (handle != INVALID_THANDLE) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool CreateSingleDirectory(const std::string& path) {
    return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TPathKind PathKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return TPathKind::None;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? TPathKind::Directory : TPathKind::File;
}

bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

std::string SystemErrorText(uint32_t code) {
    const std::string message = SystemMessage(code);
    return message.empty() ? "System error " + std::to_string(code) : message;
}

std::string LastFileErrorText() { return SystemErrorText(GetLastError()); }

bool VolumeFreeSpace(const std::string& path, uint64_t& freeBytes, std::string& volume) {
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(Wide(path).c_str(), root, MAX_PATH)) return false;
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(root, &available, nullptr, nullptr)) return false;
    freeBytes = available.QuadPart;
    volume = ExcludeTrailingPathDelimiter(Narrow(root));
    return true;
}

// FileExists and RemoveEmptyDirectory are defined with the file operations
// (FileOperations_win.cpp).

bool RenameFileNoReplace(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0;
}

bool DeleteFileByName(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

std::string LastFileError() {
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "it is in use by another program";
        case ERROR_ACCESS_DENIED: return "access is denied";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "the disk is full";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "it was not found";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "the name is taken";
        case ERROR_DIR_NOT_EMPTY: return "the folder is not empty";
        default: return LastFileErrorText();
    }
}
