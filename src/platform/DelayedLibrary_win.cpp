// Loading a system library on first use.
#include "platform/DelayedLibrary_win.h"

#include "platform/Exceptions.h"
#include "platform/WideText.h"

HMODULE TDelayedLibrary::Module() {
    std::call_once(FLoaded, [this] { FModule.reset(LoadLibraryW(FName)); });
    if (!FModule) throw Exception("The system library " + Narrow(FName) + " cannot be loaded");
    return FModule.get();
}

FARPROC TDelayedLibrary::Procedure(const char* name) {
    FARPROC function = GetProcAddress(Module(), name);
    if (!function) throw Exception("The system library " + Narrow(FName) + " has no function " + name);
    return function;
}

unique_hmodule TDelayedLibrary::Hold() {
    Module();
    return unique_hmodule(LoadLibraryW(FName));
}
