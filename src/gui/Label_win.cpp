#include "gui/Label.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TLabel::TLabel(TWinControl* parent) : TControl(parent) { CreateHandle({nullptr, 0, 0}); }

bool TLabel::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Alignment") {
        if (value == "taLeftJustify") Alignment = TAlignment::taLeftJustify;
        else if (value == "taRightJustify") Alignment = TAlignment::taRightJustify;
        else if (value == "taCenter") Alignment = TAlignment::taCenter;
        else throw EConvertError("Unknown alignment: " + value);
    } else if (name == "Layout") {
        if (value == "tlTop") Layout = TTextLayout::tlTop;
        else if (value == "tlCenter") Layout = TTextLayout::tlCenter;
        else if (value == "tlBottom") Layout = TTextLayout::tlBottom;
        else throw EConvertError("Unknown layout: " + value);
    } else if (name == "AutoSize") {
        if (LayoutBool(value)) throw EConvertError("Labels keep the bounds they are given");
        return true;
    } else if (name == "WordWrap") {
        WordWrap = LayoutBool(value);
    } else if (name == "BiDiMode") {
        // Left-to-right is the only reading order the layer draws.
        if (value != "bdLeftToRight") throw EConvertError("Unknown reading order: " + value);
        return true;
    } else {
        return TControl::SetProperty(name, value);
    }
    Invalidate();
    return true;
}

bool TLabel::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (message != WM_PAINT) return TControl::WndProc(message, wParam, lParam, result);
    TPaintScope paint(AsHwnd(WindowHandle()), static_cast<HBRUSH>(BackgroundBrush()));
    HDC dc = paint.Dc;
    const RECT client = paint.Client;
    TSelectObject font(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const std::wstring text = Wide(Caption());
    UINT flags = WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (Alignment == TAlignment::taCenter) flags |= DT_CENTER;
    if (Alignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
    RECT area = client;
    if (Layout != TTextLayout::tlTop) {
        // Measure the wrapped text, then place it in the middle or at the bottom.
        RECT measure = client;
        DrawTextW(dc, text.c_str(), -1, &measure, flags | DT_CALCRECT);
        const int height = measure.bottom - measure.top;
        const int free = client.bottom - client.top - height;
        area.top = client.top + (Layout == TTextLayout::tlCenter ? free / 2 : free);
        area.bottom = area.top + height;
    }
    DrawTextW(dc, text.c_str(), -1, &area, flags);
    result = 0;
    return true;
}
