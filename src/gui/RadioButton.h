// A radio button; checking one unchecks the other radio buttons of the same
// parent. OnClick follows each time the button becomes checked.
#pragma once

#include "gui/CheckBox.h"

class TRadioButton : public TCustomCheckBox {
public:
    explicit TRadioButton(TWinControl* parent);
    const char* ClassName() const override { return "TRadioButton"; }

    void SetChecked(bool value) override;
    bool Command(uint32_t code) override;
};
