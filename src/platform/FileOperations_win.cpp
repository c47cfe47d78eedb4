// File removal, copies and replacement through the UTF-16 interface of Win32.
#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

namespace {
bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::string ErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' ' ||
                                message.back() == u'.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : Utf16ToUtf8(message);
}

[[noreturn]] void Fail(const std::string& what, DWORD code) {
    throw Exception(what + ": " + ErrorText(code));
}
}  // namespace

std::string LastErrorText() { return ErrorText(GetLastError()); }

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(TWideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveFile(const std::string& path) {
    const TWideText name(path);
    // A read-only file is removed like any other recorded file.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(name)) return;
    const DWORD error = GetLastError();
    if (!Missing(error)) Fail("The file \"" + path + "\" cannot be removed", error);
}

bool RemoveEmptyDirectory(const std::string& path) {
    return DirectoryIsEmpty(path) && RemoveDirectoryW(TWideText(path)) != 0;
}

bool DirectoryIsEmpty(const std::string& path) {
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(TWideText(pattern + "*"), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (empty && FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

void CopyFileTo(const std::string& source, const std::string& target) {
    if (!CopyFileW(TWideText(source), TWideText(target), FALSE))
        Fail("The file \"" + source + "\" cannot be copied to \"" + target + "\"", GetLastError());
}

void MoveFileOver(const std::string& source, const std::string& target) {
    if (!MoveFileExW(TWideText(source), TWideText(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        Fail("The file \"" + target + "\" cannot be replaced", GetLastError());
}

bool FileIsFree(const std::string& path) {
    unique_file file(CreateFileW(TWideText(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return file || Missing(GetLastError());
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) throw Exception("The temporary folder cannot be found");
    std::string path = Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buffer), length));
    if (path.back() != '\\') path += '\\';
    return path;
}
