// Files and directories by UTF-8 name: the operating-system side of the
// Unicode file stream and of directory creation.
#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <string>

enum class TFileAccess { None, Read, Write, ReadWrite };
enum class TFileShare { None, Read, Write, ReadWrite };

// Opens an existing file with the given access, granting others the given
// sharing. INVALID_THANDLE when the system refuses.
//
// On POSIX, sharing is approximated with flock: TFileShare::None takes an
// exclusive lock, any other value a shared one, both without waiting, so a
// second exclusive opener fails while the file is open and shared openers
// only exclude exclusive ones. The read/write distinction of the sharing is
// not enforced, and processes that do not lock are not held back.
// TFileAccess::None opens for reading.
THandle FileOpenExisting(const std::string& name, TFileAccess access, TFileShare share);

// Creates a file or empties an existing one, for reading and writing, no
// sharing. INVALID_THANDLE when the system refuses (an existing file that is
// open without sharing is then left as it was).
THandle FileCreateAlways(const std::string& name);

void FileClose(THandle handle);

// Creates one directory whose parent exists; false when it was not created
// (also when it exists already).
bool CreateSingleDirectory(const std::string& path);

bool DirectoryExists(const std::string& path);
// True when a file (not a directory) of that name exists.
bool FileExists(const std::string& path);
// What is at the path, in one query of the system.
enum class TPathKind { None, File, Directory };
TPathKind PathKind(const std::string& path);

// Renames a file or an empty directory within its volume; fails when the new
// name exists. False when the system refuses (see LastFileError).
bool RenameFileNoReplace(const std::string& from, const std::string& to);
// Deletes a file; false when the system refuses.
bool DeleteFileByName(const std::string& path);
// Removes a directory that is empty; false otherwise.
bool RemoveEmptyDirectory(const std::string& path);

// Why the last refused file operation of this thread failed, in words a
// person can act on ("it is in use by another program", "access is denied").
std::string LastFileError();

// The system's text for the error of the last failed file call (the calling
// thread's last error on Windows, errno on POSIX).
std::string LastFileErrorText();

// The free bytes of the volume that holds path (or its nearest existing
// parent) for the calling user, and that volume's name for messages ("C:" on
// Windows, the given path on POSIX). False when the system cannot tell.
bool VolumeFreeSpace(const std::string& path, uint64_t& freeBytes, std::string& volume);

// True for the path delimiters of the platform ("\" and "/" on Windows).
bool IsPathDelimiter(char c);

// The platform's own path delimiter.
#ifdef _WIN32
inline constexpr char PathDelimiter = '\\';
#else
inline constexpr char PathDelimiter = '/';
#endif

// The path with a path delimiter at its end, added when missing.
inline std::string IncludeTrailingPathDelimiter(const std::string& path) {
    return !path.empty() && IsPathDelimiter(path.back()) ? path : path + PathDelimiter;
}

// A folder as the start of the paths below it: with a delimiter at its end,
// while an empty folder (none known) stays empty.
inline std::string FolderWithDelimiter(const std::string& folder) {
    return folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
}

// The path without the path delimiters at its end; a path of one delimiter
// alone (the root) stays.
inline std::string ExcludeTrailingPathDelimiter(std::string path) {
    while (path.size() > 1 && IsPathDelimiter(path.back())) path.pop_back();
    return path;
}
