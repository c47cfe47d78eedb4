#include "gui/Edit.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TEdit::TEdit(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TEdit::SetPasswordChar(char character) {
    SendMessageW(AsHwnd(Handle()), EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), 0);
    Invalidate();
}

char TEdit::PasswordChar() const {
    return static_cast<char>(SendMessageW(AsHwnd(Handle()), EM_GETPASSWORDCHAR, 0, 0));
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
