// Helpers for the window tests: real window state read through Win32, and
// the start-up the forms need.
#pragma once

#include "installer/Installer_Modules.h"
#include "gui/Application.h"
#include "gui/Control.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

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

// Answers the next dialog box this thread shows (a message box, a folder
// dialog) with a button, noting its title, text and owner first; given a text,
// it types that into the dialog's first edit field before. A timer looks for
// it while the dialog's own message loop runs.
class TDialogAnswer {
public:
    explicit TDialogAnswer(int button, std::wstring typed = L"") : FButton(button), FTyped(std::move(typed)) {
        Current() = this;
        FTimer = SetTimer(nullptr, 0, 100, Look);
    }
    TDialogAnswer(const TDialogAnswer&) = delete;
    TDialogAnswer& operator=(const TDialogAnswer&) = delete;
    ~TDialogAnswer() {
        KillTimer(nullptr, FTimer);
        Current() = nullptr;
    }
    bool Seen = false;
    std::string Title, Text;
    HWND Owner = nullptr;

private:
    static TDialogAnswer*& Current() {
        static TDialogAnswer* current = nullptr;
        return current;
    }
    static BOOL CALLBACK Find(HWND window, LPARAM found) {
        wchar_t name[16];
        GetClassNameW(window, name, 16);
        if (!IsWindowVisible(window) || wcscmp(name, L"#32770") != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static std::string Ascii(const wchar_t* text) {
        std::string result;
        for (; *text; ++text) result += static_cast<char>(*text);
        return result;
    }
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        TDialogAnswer* self = Current();
        HWND dialog = nullptr;
        if (!self || self->Seen) return;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        wchar_t buffer[512] = {};
        GetWindowTextW(dialog, buffer, 512);
        self->Title = Ascii(buffer);
        buffer[0] = 0;
        GetDlgItemTextW(dialog, 0xFFFF, buffer, 512);  // a message box's text
        self->Text = Ascii(buffer);
        self->Owner = GetWindow(dialog, GW_OWNER);
        if (!self->FTyped.empty()) {
            HWND edit = nullptr;
            EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
            if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->FTyped.c_str()));
        }
        self->Seen = true;
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(self->FButton), 0);
    }
    static BOOL CALLBACK FindEdit(HWND window, LPARAM found) {
        wchar_t name[16];
        GetClassNameW(window, name, 16);
        if (wcscmp(name, L"Edit") != 0 || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    int FButton;
    std::wstring FTyped;
    UINT_PTR FTimer;
};
