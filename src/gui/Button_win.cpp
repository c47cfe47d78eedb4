#include "gui/Button.h"

#include "gui/GuiWin.h"

TButton::TButton(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0});
}

TNotifyEvent* TButton::FindEvent(const std::string& name) { return name == "OnClick" ? &OnClick : nullptr; }

bool TButton::Command(uint32_t code) {
    if (code != BN_CLICKED) return false;
    Click();
    return true;
}
