// A push button.
#pragma once

#include "gui/Control.h"

class TButton : public TControl {
public:
    explicit TButton(TWinControl* parent);
    const char* ClassName() const override { return "TButton"; }

    TNotifyEvent OnClick;
    // Acts as a click by the user.
    void Click() { Raise(OnClick); }

    TNotifyEvent* FindEvent(const std::string& name) override;
    bool Command(uint32_t code) override;
};
