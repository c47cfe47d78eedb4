#include "gui/Panel.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {
    CreateHandle({nullptr, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    FBevelOuter = bevel;
    Invalidate();
}

void TPanel::SetBorderSingle(bool value) { ChangeStyle(WS_BORDER, value); }

bool TPanel::SetProperty(const std::string& name, const std::string& value) {
    if (name == "BevelOuter") {
        if (value == "bvNone") SetBevelOuter(TPanelBevel::bvNone);
        else if (value == "bvLowered") SetBevelOuter(TPanelBevel::bvLowered);
        else if (value == "bvRaised") SetBevelOuter(TPanelBevel::bvRaised);
        else throw EConvertError("Unknown bevel: " + value);
        return true;
    }
    if (name == "BorderStyle") {
        if (value != "bsSingle" && value != "bsNone") throw EConvertError("Unknown border style: " + value);
        SetBorderSingle(value == "bsSingle");
        return true;
    }
    return TWinControl::SetProperty(name, value);
}

bool TPanel::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message != WM_PAINT) return TWinControl::WndProc(message, wParam, lParam, result);
    TPaintScope paint(AsHwnd(WindowHandle()), nullptr);
    if (FBevelOuter != TPanelBevel::bvNone)
        DrawEdge(paint.Dc, &paint.Client, FBevelOuter == TPanelBevel::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
                 BF_RECT);
    result = 0;
    return true;
}
