#include "gui/ListBox.h"

#include "gui/GuiWin.h"

#include <utility>

TListBox::TListBox(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TListBox::WindowCreated() {
    if (FItemHeight > 0) SetItemHeight(FItemHeight);
    // The window holds the lines from now on.
    for (const std::string& line : std::exchange(FItems, {})) Add(line);
}

void TListBox::SetItemHeight(int height) {
    FItemHeight = height;
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), LB_SETITEMHEIGHT, 0, height);
}

int TListBox::ItemHeight() const {
    // The default height comes from the window's font.
    if (!HandleAllocated() && FItemHeight > 0) return FItemHeight;
    return static_cast<int>(SendMessageW(AsHwnd(Handle()), LB_GETITEMHEIGHT, 0, 0));
}

int TListBox::Add(const std::string& line) {
    if (!HandleAllocated()) {
        FItems.push_back(line);
        return static_cast<int>(FItems.size()) - 1;
    }
    return static_cast<int>(
        SendMessageW(AsHwnd(WindowHandle()), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str())));
}

void TListBox::Clear() {
    FItems.clear();
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), LB_RESETCONTENT, 0, 0);
}

int TListBox::Count() const {
    if (!HandleAllocated()) return static_cast<int>(FItems.size());
    return static_cast<int>(SendMessageW(AsHwnd(WindowHandle()), LB_GETCOUNT, 0, 0));
}

std::string TListBox::Items(int index) const {
    if (!HandleAllocated())
        return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : std::string();
    HWND window = AsHwnd(WindowHandle());
    const LRESULT length = SendMessageW(window, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return Narrow(text);
}

bool TListBox::SetProperty(const std::string& name, const std::string& value) {
    if (name != "ItemHeight") return TControl::SetProperty(name, value);
    SetItemHeight(LayoutInt(value));
    return true;
}
