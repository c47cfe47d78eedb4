// Move-only owners of Win32 handles: each holds one handle and closes it with
// the matching function when it goes out of scope. Windows builds only.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <utility>

// The value that marks an empty holder: null for most handles.
template <typename T>
struct NullHandleValue {
    static T Get() { return T{}; }
};
struct InvalidHandleValue {
    static HANDLE Get() { return INVALID_HANDLE_VALUE; }
};

template <typename T, auto Close, typename Empty = NullHandleValue<T>>
class unique_any {
public:
    unique_any() = default;
    explicit unique_any(T handle) : FHandle(handle) {}
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    unique_any(unique_any&& other) noexcept : FHandle(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~unique_any() { reset(); }

    T get() const { return FHandle; }
    explicit operator bool() const { return FHandle != Empty::Get(); }
    T release() { return std::exchange(FHandle, Empty::Get()); }
    void reset(T handle = Empty::Get()) {
        T old = std::exchange(FHandle, handle);
        if (old != Empty::Get()) Close(old);
    }
    // For functions that return a handle through a pointer argument.
    T* put() {
        reset();
        return &FHandle;
    }

private:
    T FHandle = Empty::Get();
};

using unique_handle = unique_any<HANDLE, &CloseHandle>;
using unique_file = unique_any<HANDLE, &CloseHandle, InvalidHandleValue>;
using unique_hfind = unique_any<HANDLE, &FindClose, InvalidHandleValue>;
using unique_hkey = unique_any<HKEY, &RegCloseKey>;
using unique_hmodule = unique_any<HMODULE, &FreeLibrary>;
using unique_hwnd = unique_any<HWND, &DestroyWindow>;
using unique_hfont = unique_any<HFONT, &DeleteObject>;
using unique_hbrush = unique_any<HBRUSH, &DeleteObject>;
using unique_hbitmap = unique_any<HBITMAP, &DeleteObject>;
using unique_hdc = unique_any<HDC, &DeleteDC>;
using unique_himagelist = unique_any<HIMAGELIST, &ImageList_Destroy>;
using unique_sid = unique_any<PSID, &FreeSid>;
// Memory that a system call allocated for the caller.
template <typename T>
using unique_hlocal_ptr = unique_any<T*, &LocalFree>;
template <typename T>
using unique_cotaskmem_ptr = unique_any<T*, &CoTaskMemFree>;

// Selects a GDI object into a device context and puts the previous one back.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;
    ~TSelectObject() { SelectObject(FDC, FOld); }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Runs a one-off clean-up when the scope ends, unless dismissed.
template <typename F>
class TScopeExit {
public:
    explicit TScopeExit(F action) : FAction(std::move(action)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() {
        if (FActive) FAction();
    }
    void Dismiss() { FActive = false; }

private:
    F FAction;
    bool FActive = true;
};

// A COM interface pointer that releases its reference.
template <typename I>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            FPtr = std::exchange(other.FPtr, nullptr);
        }
        return *this;
    }
    ~TComPtr() { reset(); }

    I* get() const { return FPtr; }
    I* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    void reset() {
        if (FPtr) std::exchange(FPtr, nullptr)->Release();
    }
    // For functions that return an interface through an out argument.
    I** put() {
        reset();
        return &FPtr;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    I* FPtr = nullptr;
};
