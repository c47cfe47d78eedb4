// Byte streams: the abstract stream, an in-memory stream, a stream over an
// operating-system file handle and a read-only stream over a module resource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Where a seek over bytes held in memory lands: never before the start.
int64_t SeekedPosition(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin);

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Transfer up to count bytes; return the number moved.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize);

    // Raise EReadError / EWriteError when fewer than count bytes move.
    void ReadBuffer(void* buffer, int32_t count);
    void WriteBuffer(const void* buffer, int32_t count);

    // Copy count bytes from source's position; count 0 copies all of source
    // from its start. Returns the number of bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);

    // All of the stream's bytes at one place in memory, which readers on
    // several threads may read at their own offsets at once (Read and Seek
    // move the one position and stay with one thread); null for a stream
    // whose bytes are reached only through Read. The bytes stay put while
    // nothing writes to the stream.
    virtual const uint8_t* SharedBytes() const { return nullptr; }
    // True when readers on several threads may share the stream this way.
    bool SharedReads() const { return SharedBytes() != nullptr; }
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t newSize) override;

    void Clear();
    // Clear, and the memory goes back too.
    void Release();
    // Room for newSize bytes without another allocation; the size stays.
    void Reserve(int64_t newSize);
    int64_t Capacity() const { return static_cast<int64_t>(FData.capacity()); }
    const uint8_t* SharedBytes() const override { return FData.data(); }
    // Takes over other's bytes without copying them, at position 0; other
    // is left empty.
    void TakeFrom(TMemoryStream& other);
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& target);
    uint8_t* Memory() { return FData.data(); }
    const uint8_t* Memory() const { return FData.data(); }

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

// Platform file handle: a Win32 HANDLE or a POSIX descriptor, as an integer.
using THandle = intptr_t;
constexpr THandle INVALID_THANDLE = -1;

// A stream over an open operating-system handle; it does not close it.
class THandleStream : public TStream {
public:
    explicit THandleStream(THandle handle) : FHandle(handle) {}
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;
    THandle Handle() const { return FHandle; }

protected:
    THandle FHandle;
};

// A read-only stream over the bytes of a program resource (name and type
// compared case-insensitively). Raises Exception when it is absent.
class TResourceStream : public TStream {
public:
    TResourceStream(const std::string& name, const std::string& type);
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FSize; }
    const uint8_t* Memory() const { return FData; }
    const uint8_t* SharedBytes() const override { return FData; }

private:
    const uint8_t* FData = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// True when the program carries the resource.
bool ResourceExists(const std::string& name, const std::string& type);
