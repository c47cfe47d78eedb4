#include "gui/Edit.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TEdit::TEdit(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TEdit::SetPasswordChar(char character) {
    FPasswordChar = character;
    if (!HandleAllocated()) return;
    SendMessageW(AsHwnd(WindowHandle()), EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), 0);
    Invalidate();
}

char TEdit::PasswordChar() const {
    if (!HandleAllocated()) return FPasswordChar;
    return static_cast<char>(SendMessageW(AsHwnd(WindowHandle()), EM_GETPASSWORDCHAR, 0, 0));
}

void TEdit::WindowCreated() {
    if (FPasswordChar) SetPasswordChar(FPasswordChar);
}

void TEdit::SetCaption(const std::string& text) {
    const bool window = HandleAllocated();
    TControl::SetCaption(text);
    // The window reports its own change (EN_CHANGE); the kept text is changed here.
    if (!window) Raise(OnChange);
}

bool TEdit::SetProperty(const std::string& name, const std::string& value) {
    if (name == "PasswordChar") {
        if (value.size() != 1) throw EConvertError("A password character is one character: " + value);
        SetPasswordChar(value[0]);
        return true;
    }
    if (name == "Text") {
        SetText(value);
        return true;
    }
    return TControl::SetProperty(name, value);
}

TNotifyEvent* TEdit::FindEvent(const std::string& name) { return name == "OnChange" ? &OnChange : nullptr; }

bool TEdit::Command(uint32_t code) {
    if (code != EN_CHANGE) return false;
    Raise(OnChange);
    return true;
}
