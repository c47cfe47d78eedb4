#include "gui/RadioButton.h"

#include "gui/GuiWin.h"

TRadioButton::TRadioButton(TWinControl* parent) : TCustomCheckBox(parent, BS_RADIOBUTTON) {}

void TRadioButton::SetChecked(bool value) {
    if (value == Checked()) return;
    if (value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
                other->SetCheckMark(false);
    SetCheckMark(value);
    if (value) Raise(OnClick);
}

bool TRadioButton::Command(uint32_t code) {
    if (code != BN_CLICKED) return false;
    SetChecked(true);
    return true;
}
