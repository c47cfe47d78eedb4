// One move-only owner for a Win32 handle and its closing function, with the
// aliases the platform layer uses. Only for *_win.cpp files.
#pragma once

#include <windows.h>

#include <utility>

template <typename TPolicy>
class TUniqueAny {
public:
    using TType = typename TPolicy::TType;

    TUniqueAny() = default;
    explicit TUniqueAny(TType handle) : FHandle(handle) {}
    ~TUniqueAny() { Reset(); }
    TUniqueAny(TUniqueAny&& other) noexcept : FHandle(other.Release()) {}
    TUniqueAny& operator=(TUniqueAny&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    TUniqueAny(const TUniqueAny&) = delete;
    TUniqueAny& operator=(const TUniqueAny&) = delete;

    TType Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != TPolicy::Invalid(); }
    // The address to receive a new handle; the old one is closed first.
    TType* Put() {
        Reset();
        return &FHandle;
    }
    TType Release() { return std::exchange(FHandle, TPolicy::Invalid()); }
    void Reset(TType handle = TPolicy::Invalid()) {
        if (FHandle != TPolicy::Invalid()) TPolicy::Close(FHandle);
        FHandle = handle;
    }

private:
    TType FHandle = TPolicy::Invalid();
};

struct THKeyPolicy {
    using TType = HKEY;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY key) { RegCloseKey(key); }
};
struct TFileHandlePolicy {
    using TType = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
struct THandlePolicy {
    using TType = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};

using TUniqueHKey = TUniqueAny<THKeyPolicy>;
using TUniqueFileHandle = TUniqueAny<TFileHandlePolicy>;  // CreateFileW and its kin
using TUniqueHandle = TUniqueAny<THandlePolicy>;          // processes, events, threads
