#include "gui/ListBox.h"

#include "gui/GuiWin.h"

TListBox::TListBox(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TListBox::SetItemHeight(int height) { SendMessageW(AsHwnd(Handle()), LB_SETITEMHEIGHT, 0, height); }

int TListBox::ItemHeight() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), LB_GETITEMHEIGHT, 0, 0)); }

int TListBox::Add(const std::string& line) {
    return static_cast<int>(SendMessageW(AsHwnd(Handle()), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str())));
}

void TListBox::Clear() { SendMessageW(AsHwnd(Handle()), LB_RESETCONTENT, 0, 0); }

int TListBox::Count() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), LB_GETCOUNT, 0, 0)); }

std::string TListBox::Items(int index) const {
    const LRESULT length = SendMessageW(AsHwnd(Handle()), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(AsHwnd(Handle()), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return Narrow(text);
}

bool TListBox::SetProperty(const std::string& name, const std::string& value) {
    if (name != "ItemHeight") return TControl::SetProperty(name, value);
    SetItemHeight(LayoutInt(value));
    return true;
}
