// Shared by the Win32 implementations of the widget layer: the Windows
// headers, UTF-8/UTF-16 conversion and how a control's window is created.
#pragma once

#include "platform/Handles.h"
#include "platform/WideText.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

class TControl;

// What a control class asks of its window: the Win32 class (null for the
// layer's own class) and the styles beyond WS_CHILD / WS_VISIBLE.
struct TCreateParams {
    const wchar_t* ClassName = nullptr;
    DWORD Style = 0;
    DWORD ExStyle = 0;
};

// The window text, in UTF-8.
std::string WindowText(HWND window);

// The control object behind a window of the layer, or null.
TControl* ControlFromHandle(HWND window);

// Shows the message of an exception that escaped an event handler.
void HandleException(const std::exception& error);

inline HWND AsHwnd(void* handle) { return static_cast<HWND>(handle); }

// A system colour (flagged as clBtnFace is) or a plain RGB value.
COLORREF ColorToRGB(uint32_t color);
// A brush of that colour; system colours use the shared system brushes.
HBRUSH ColorBrush(uint32_t color);

// One WM_PAINT: begins and ends the paint, and fills the client area with
// the background brush when one is given.
class TPaintScope {
public:
    TPaintScope(HWND window, HBRUSH background) : FWindow(window), Dc(BeginPaint(window, &FPaint)) {
        GetClientRect(window, &Client);
        if (background) FillRect(Dc, &Client, background);
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    ~TPaintScope() { EndPaint(FWindow, &FPaint); }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint;

public:
    HDC Dc;
    RECT Client;
};

// Sets or clears one window style bit and lets the frame follow.
void SetStyleBit(HWND window, LONG bit, bool value);
