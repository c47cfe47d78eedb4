// File removal, copies and replacement through the UTF-16 interface of Win32.
#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

namespace {
bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The system's message without its full stop, to end a sentence of ours.
std::string ErrorText(DWORD code) {
    std::string message = SystemMessage(code);
    while (!message.empty() && message.back() == '.') message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : message;
}

[[noreturn]] void Fail(const std::string& what, DWORD code) {
    throw Exception(what + ": " + ErrorText(code));
}
}  // namespace

std::string LastErrorText() { return ErrorText(GetLastError()); }

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveFile(const std::string& path) {
    const std::wstring wide = Wide(path);
    const wchar_t* name = wide.c_str();
    // A read-only file is removed like any other recorded file.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(name)) return;
    const DWORD error = GetLastError();
    if (!Missing(error)) Fail("The file \"" + path + "\" cannot be removed", error);
}

bool RemoveEmptyDirectory(const std::string& path) {
    return DirectoryIsEmpty(path) && RemoveDirectoryW(Wide(path).c_str()) != 0;
}

void RemoveDirectoryTree(const std::string& path) {
    const std::string folder = FolderWithDelimiter(path);
    WIN32_FIND_DATAW data;
    const unique_hfind find(FindFirstFileW(Wide(folder + "*").c_str(), &data));
    if (find) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::string child = folder + Narrow(name);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryTree(child);
            } else {
                SetFileAttributesW(Wide(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(Wide(child).c_str());
            }
        } while (FindNextFileW(find.get(), &data));
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

bool DirectoryIsEmpty(const std::string& path) {
    const std::string pattern = FolderWithDelimiter(path) + "*";
    WIN32_FIND_DATAW data;
    const unique_hfind find(FindFirstFileW(Wide(pattern).c_str(), &data));
    if (!find) return false;
    bool empty = true;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (empty && FindNextFileW(find.get(), &data));
    return empty;
}

void CopyFileTo(const std::string& source, const std::string& target) {
    if (!CopyFileW(Wide(source).c_str(), Wide(target).c_str(), FALSE))
        Fail("The file \"" + source + "\" cannot be copied to \"" + target + "\"", GetLastError());
}

void MoveFileOver(const std::string& source, const std::string& target) {
    if (!MoveFileExW(Wide(source).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        Fail("The file \"" + target + "\" cannot be replaced", GetLastError());
}

bool FileIsFree(const std::string& path) {
    unique_file file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return file || Missing(GetLastError());
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) throw Exception("The temporary folder cannot be found");
    return IncludeTrailingPathDelimiter(Narrow(std::wstring(buffer, length)));
}
