// A check box. OnClick follows every change of its state, by the user or by
// the program. TCustomCheckBox is what it shares with the radio button.
#pragma once

#include "gui/Control.h"

class TCustomCheckBox : public TControl {
public:
    TNotifyEvent OnClick;
    bool Checked() const;
    virtual void SetChecked(bool value);

    bool SetProperty(const std::string& name, const std::string& value) override;
    TNotifyEvent* FindEvent(const std::string& name) override;

protected:
    TCustomCheckBox(TWinControl* parent, unsigned buttonStyle);
    // Sets the check mark only, raising no event.
    void SetCheckMark(bool value);
    void WindowCreated() override;

private:
    bool FChecked = false;  // until the window is made
};

class TCheckBox : public TCustomCheckBox {
public:
    explicit TCheckBox(TWinControl* parent);
    const char* ClassName() const override { return "TCheckBox"; }

    bool Command(uint32_t code) override;
};
