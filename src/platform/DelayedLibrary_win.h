// System libraries that the program needs only for some of its work (the
// HTTP client, for one) are loaded when first called, not at start-up, so
// that the wizard's window comes up without them. Windows builds only.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/Handles.h"

class TDelayedLibrary {
public:
    explicit TDelayedLibrary(const wchar_t* name) : FName(name) {}
    // The library, loaded on the first call; throws when it cannot be loaded.
    HMODULE Module();
    // One of its functions; throws when the library or the function is missing.
    FARPROC Procedure(const char* name);
    // One more reference to the loaded library, for what must outlive its
    // last use by the program (handles closed at exit).
    unique_hmodule Hold();

private:
    const wchar_t* FName;
    std::once_flag FLoaded;
    unique_hmodule FModule;
};

// A function of a delayed library, called like the function itself; its
// address is looked up on the first call.
template <typename F>
class TDelayedFunction {
public:
    TDelayedFunction(TDelayedLibrary& library, const char* name) : FLibrary(library), FName(name) {}
    template <typename... A>
    auto operator()(A... arguments) const {
        return Get()(arguments...);
    }

private:
    F* Get() const {
        F* function = FFunction.load(std::memory_order_acquire);
        if (!function) {
            function = reinterpret_cast<F*>(reinterpret_cast<void*>(FLibrary.Procedure(FName)));
            FFunction.store(function, std::memory_order_release);
        }
        return function;
    }
    TDelayedLibrary& FLibrary;
    const char* FName;
    mutable std::atomic<F*> FFunction{nullptr};
};
