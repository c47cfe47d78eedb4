// A single-line text field; OnChange follows every change of the text.
#pragma once

#include "gui/Control.h"

class TEdit : public TControl {
public:
    explicit TEdit(TWinControl* parent);
    const char* ClassName() const override { return "TEdit"; }

    TNotifyEvent OnChange;
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    // The character shown in place of each typed one; 0 shows the text.
    void SetPasswordChar(char character);
    char PasswordChar() const;

    void SetCaption(const std::string& text) override;
    bool SetProperty(const std::string& name, const std::string& value) override;
    TNotifyEvent* FindEvent(const std::string& name) override;
    bool Command(uint32_t code) override;

protected:
    void WindowCreated() override;

private:
    char FPasswordChar = 0;
};
