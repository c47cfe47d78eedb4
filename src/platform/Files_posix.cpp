// Files and directories through POSIX calls; sharing as described in Files.h.
#include "platform/Files.h"

#include "platform/SystemError.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Takes the lock that stands in for the sharing mode; closes fd on failure.
THandle Locked(int fd, TFileShare share) {
    if (fd < 0) return INVALID_THANDLE;
    if (::flock(fd, (share == TFileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return INVALID_THANDLE;
    }
    return fd;
}
}  // namespace

THandle FileOpenExisting(const std::string& name, TFileAccess access, TFileShare share) {
    static constexpr int kFlags[] = {O_RDONLY, O_RDONLY, O_WRONLY, O_RDWR};
    return Locked(::open(name.c_str(), kFlags[static_cast<int>(access)] | O_CLOEXEC), share);
}

THandle FileCreateAlways(const std::string& name) {
    // Lock before emptying, so a file held open without sharing stays intact.
    const THandle fd = Locked(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666), TFileShare::None);
    if (fd != INVALID_THANDLE && ::ftruncate(static_cast<int>(fd), 0) != 0) {
        ::close(static_cast<int>(fd));
        return INVALID_THANDLE;
    }
    return fd;
}

void FileClose(THandle handle) {
    if (handle != INVALID_THANDLE) ::close(static_cast<int>(handle));
}

bool CreateSingleDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TPathKind PathKind(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return TPathKind::None;
    return S_ISDIR(info.st_mode) ? TPathKind::Directory : TPathKind::File;
}

bool IsPathDelimiter(char c) { return c == '/'; }

std::string SystemErrorText(uint32_t code) { return std::strerror(static_cast<int>(code)); }

std::string LastFileErrorText() { return SystemErrorText(static_cast<uint32_t>(errno)); }

bool VolumeFreeSpace(const std::string& path, uint64_t& freeBytes, std::string& volume) {
    std::string existing = path.empty() ? "." : path;
    struct statvfs info;
    while (::statvfs(existing.c_str(), &info) != 0) {
        while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
        const size_t cut = existing.find_last_of('/');
        if (existing == "/" || existing == ".") return false;
        existing = cut == std::string::npos ? "." : cut == 0 ? "/" : existing.substr(0, cut);
    }
    freeBytes = uint64_t(info.f_bavail) * info.f_frsize;
    volume = path;
    return true;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RenameFileNoReplace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool DeleteFileByName(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

std::string LastFileError() {
    switch (errno) {
        case EBUSY: return "it is in use by another program";
        case EACCES:
        case EPERM: return "access is denied";
        case ENOSPC: return "the disk is full";
        case ENOENT: return "it was not found";
        case EEXIST: return "the name is taken";
        case ENOTEMPTY: return "the folder is not empty";
        default: return LastFileErrorText();
    }
}
