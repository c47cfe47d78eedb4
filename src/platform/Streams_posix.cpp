// Handle streams over POSIX descriptors; in the host build the program's
// resources are those of the compiled-in resource list.
#include "platform/Exceptions.h"
#include "platform/ResourceList.h"
#include "platform/Streams.h"

#include <unistd.h>

int32_t THandleStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const ssize_t n = ::read(static_cast<int>(FHandle), buffer, static_cast<size_t>(count));
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const ssize_t n = ::write(static_cast<int>(FHandle), buffer, static_cast<size_t>(count));
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(static_cast<int>(FHandle), offset, whence);
}

void THandleStream::SetSize(int64_t newSize) {
    if (::ftruncate(static_cast<int>(FHandle), newSize) != 0)
        throw EStreamError("Unable to set the stream size");
    if (GetPosition() > newSize) SetPosition(newSize);
}

TResourceStream::TResourceStream(const std::string& name, const std::string& type) {
    const TCompiledResource* entry = FindCompiledResource(name, type);
    if (!entry) throw Exception("Resource " + name + " not found");
    FData = entry->Data;
    FSize = entry->Size;
}

bool ResourceExists(const std::string& name, const std::string& type) {
    return FindCompiledResource(name, type) != nullptr;
}
