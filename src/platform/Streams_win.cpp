// Handle streams over Win32 file handles and resource streams over the
// program's own PE resources.
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <windows.h>

namespace {
HANDLE H(THandle h) { return reinterpret_cast<HANDLE>(h); }

HRSRC FindModuleResource(const std::string& name, const std::string& type) {
    return FindResourceW(GetModuleHandleW(nullptr), Wide(UpperCase(name)).c_str(), Wide(UpperCase(type)).c_str());
}
}  // namespace

int32_t THandleStream::Read(void* buffer, int32_t count) {
    DWORD n = 0;
    if (count <= 0 || !ReadFile(H(FHandle), buffer, static_cast<DWORD>(count), &n, nullptr)) return 0;
    return static_cast<int32_t>(n);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    DWORD n = 0;
    if (count <= 0 || !WriteFile(H(FHandle), buffer, static_cast<DWORD>(count), &n, nullptr)) return 0;
    return static_cast<int32_t>(n);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    const DWORD method = origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                         : origin == TSeekOrigin::soCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(H(FHandle), distance, &result, method)) return -1;
    return result.QuadPart;
}

void THandleStream::SetSize(int64_t newSize) {
    const int64_t position = GetPosition();
    SetPosition(newSize);
    if (!SetEndOfFile(H(FHandle))) throw EStreamError("Unable to set the stream size");
    if (position < newSize) SetPosition(position);
}

TResourceStream::TResourceStream(const std::string& name, const std::string& type) {
    HRSRC info = FindModuleResource(name, type);
    HGLOBAL data = info ? LoadResource(GetModuleHandleW(nullptr), info) : nullptr;
    if (!data) throw Exception("Resource " + name + " not found");
    FData = static_cast<const uint8_t*>(LockResource(data));
    FSize = SizeofResource(GetModuleHandleW(nullptr), info);
}

bool ResourceExists(const std::string& name, const std::string& type) {
    return FindModuleResource(name, type) != nullptr;
}
