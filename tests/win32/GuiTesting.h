// Helpers for the window tests: real window state read through Win32, and
// the start-up the forms need.
#pragma once

#include "installer/Installer_Modules.h"
#include "platform/gui/Application.h"
#include "platform/gui/Control.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

struct TBounds {
    int Left, Top, Width, Height;
    bool operator==(const TBounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TBounds& b) {
    return out << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}

// The window's bounds in its parent's client area.
inline TBounds WindowBounds(const TControl& control) {
    HWND window = static_cast<HWND>(control.Handle());
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline SIZE ClientSize(const TControl& control) {
    RECT r;
    GetClientRect(static_cast<HWND>(control.Handle()), &r);
    return {r.right, r.bottom};
}

inline std::string RealText(const TControl& control) {
    wchar_t buffer[512] = {};
    GetWindowTextW(static_cast<HWND>(control.Handle()), buffer, 512);
    std::string text;
    for (const wchar_t* p = buffer; *p; ++p) text += static_cast<char>(*p);  // ASCII in the tests
    return text;
}

// Start-up for the form tests, with exceptions of handlers collected
// instead of shown in a message box.
class TGuiFixture {
public:
    TGuiFixture() {
        Application.Initialize();
        Application.OnException = [this](const std::exception& e) { Errors += e.what(); };
    }
    TInstallerModules Modules;
    TApplication Application;
    std::string Errors;
};
