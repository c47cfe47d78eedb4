#include "gui/CheckBox.h"

#include "gui/GuiWin.h"

TCustomCheckBox::TCustomCheckBox(TWinControl* parent, unsigned buttonStyle) : TControl(parent) {
    CreateHandle({WC_BUTTONW, buttonStyle | WS_TABSTOP, 0});
}

bool TCustomCheckBox::Checked() const {
    if (!HandleAllocated()) return FChecked;
    return SendMessageW(AsHwnd(WindowHandle()), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCustomCheckBox::SetCheckMark(bool value) {
    FChecked = value;
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCustomCheckBox::WindowCreated() {
    if (FChecked) SetCheckMark(true);
}

void TCustomCheckBox::SetChecked(bool value) {
    if (value == Checked()) return;
    SetCheckMark(value);
    Raise(OnClick);
}

bool TCustomCheckBox::SetProperty(const std::string& name, const std::string& value) {
    if (name != "Checked") return TControl::SetProperty(name, value);
    SetChecked(LayoutBool(value));
    return true;
}

TNotifyEvent* TCustomCheckBox::FindEvent(const std::string& name) { return name == "OnClick" ? &OnClick : nullptr; }

TCheckBox::TCheckBox(TWinControl* parent) : TCustomCheckBox(parent, BS_AUTOCHECKBOX) {}

bool TCheckBox::Command(uint32_t code) {
    if (code != BN_CLICKED) return false;
    Raise(OnClick);  // the button has already changed its state
    return true;
}
