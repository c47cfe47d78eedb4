#include "gui/PaintBox.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TPaintBox::TPaintBox(TWinControl* parent) : TControl(parent) { CreateHandle({nullptr, 0, 0}); }

TCanvas& TPaintBox::Canvas() {
    if (!FCanvas) throw Exception("The paint box can only be drawn on while it paints");
    return *FCanvas;
}

TNotifyEvent* TPaintBox::FindEvent(const std::string& name) { return name == "OnPaint" ? &OnPaint : nullptr; }

bool TPaintBox::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (message != WM_PAINT) return TControl::WndProc(message, wParam, lParam, result);
    TPaintScope paint(AsHwnd(WindowHandle()), static_cast<HBRUSH>(BackgroundBrush()));
    FCanvas.emplace(paint.Dc);
    TScopeExit done([&] { FCanvas.reset(); });
    Raise(OnPaint);
    result = 0;
    return true;
}
