// The portable part of the streams: the abstract stream's helpers, the
// memory stream and the read side of the resource stream.
#include "platform/Streams.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>

int64_t TStream::GetSize() {
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int32_t count) {
    if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    constexpr int32_t kPiece = 61440;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, kPiece)));
    int64_t done = 0;
    while (done < count) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(count - done, kPiece));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        done += n;
    }
    return done;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || FPosition >= GetSize()) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, GetSize() - FPosition));
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t end = FPosition + count;
    if (end > GetSize()) FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t SeekedPosition(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent) base = position;
    else if (origin == TSeekOrigin::soEnd) base = size;
    return std::max<int64_t>(0, base + offset);
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    FPosition = SeekedPosition(FPosition, GetSize(), offset, origin);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
    FPosition = std::min(FPosition, GetSize());
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::Release() {
    std::vector<uint8_t>().swap(FData);
    FPosition = 0;
}

void TMemoryStream::Reserve(int64_t newSize) {
    if (newSize > 0) FData.reserve(static_cast<size_t>(newSize));
}

void TMemoryStream::TakeFrom(TMemoryStream& other) {
    if (&other == this) return;
    FData = std::move(other.FData);
    FPosition = 0;
    other.Release();
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const int64_t size = source.GetSize();
    SetSize(size);
    if (size > 0) source.ReadBuffer(FData.data(), static_cast<int32_t>(size));
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& target) {
    if (!FData.empty()) target.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

int32_t TResourceStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || FPosition >= FSize) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, FSize - FPosition));
    std::memcpy(buffer, FData + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TResourceStream::Write(const void*, int32_t) {
    throw EWriteError("Resource streams cannot be written");
}

int64_t TResourceStream::Seek(int64_t offset, TSeekOrigin origin) {
    FPosition = SeekedPosition(FPosition, FSize, offset, origin);
    return FPosition;
}
