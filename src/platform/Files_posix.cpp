// Files and directories through POSIX calls; sharing as described in Files.h.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool IsPathDelimiter(char c) { return c == '/'; }
