#include "gui/ListView.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "gui/GuiWin.h"
#include "gui/ImageList.h"

TListView::TListView(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TListView::AddColumn(const TListColumn& column) {
    LVCOLUMNW c = {};
    c.mask = LVCF_WIDTH;
    c.cx = column.Width;
    SendMessageW(AsHwnd(Handle()), LVM_INSERTCOLUMNW, FColumns.size(), reinterpret_cast<LPARAM>(&c));
    FColumns.push_back(column);
    FitColumns();
}

int TListView::ColumnWidth(int index) const {
    return static_cast<int>(SendMessageW(AsHwnd(Handle()), LVM_GETCOLUMNWIDTH, index, 0));
}

void TListView::FitColumns() {
    RECT r;
    GetClientRect(AsHwnd(Handle()), &r);
    int fixed = 0;
    for (const auto& c : FColumns)
        if (!c.AutoSize) fixed += c.Width;
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].AutoSize)
            SendMessageW(AsHwnd(Handle()), LVM_SETCOLUMNWIDTH, i, std::max<LONG>(0, r.right - fixed));
}

int TListView::AddItem(const TListItem& item) {
    std::wstring caption = Wide(item.Caption);
    LVITEMW row = {};
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.iItem = ItemCount();
    row.pszText = caption.data();
    row.iImage = item.ImageIndex;
    const int index = static_cast<int>(SendMessageW(AsHwnd(Handle()), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
    for (size_t i = 0; i < item.SubItems.size(); ++i) {
        std::wstring text = Wide(item.SubItems[i]);
        LVITEMW sub = {};
        sub.iSubItem = static_cast<int>(i + 1);
        sub.pszText = text.data();
        SendMessageW(AsHwnd(Handle()), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
    return index;
}

void TListView::BeginUpdate() {
    if (FUpdates++ == 0) SendMessageW(AsHwnd(Handle()), WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate() {
    if (FUpdates == 0 || --FUpdates > 0) return;
    HWND window = AsHwnd(Handle());
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

int TListView::ItemCount() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), LVM_GETITEMCOUNT, 0, 0)); }

TListItem TListView::Item(int index) const {
    auto text = [&](int column) {
        wchar_t buffer[512] = {};
        LVITEMW cell = {};
        cell.iSubItem = column;
        cell.pszText = buffer;
        cell.cchTextMax = 512;
        SendMessageW(AsHwnd(Handle()), LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
        return Narrow(buffer);
    };
    TListItem item;
    item.Caption = text(0);
    LVITEMW row = {};
    row.mask = LVIF_IMAGE;
    row.iItem = index;
    SendMessageW(AsHwnd(Handle()), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    item.ImageIndex = row.iImage;
    for (int c = 1; c < ColumnCount(); ++c) item.SubItems.push_back(text(c));
    return item;
}

void TListView::Clear() { SendMessageW(AsHwnd(Handle()), LVM_DELETEALLITEMS, 0, 0); }

int TListView::ItemIndex() const {
    return static_cast<int>(SendMessageW(AsHwnd(Handle()), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::SetItemIndex(int index) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(AsHwnd(Handle()), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (index < 0) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(AsHwnd(Handle()), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    SendMessageW(AsHwnd(Handle()), LVM_ENSUREVISIBLE, index, FALSE);
}

void TListView::SetSmallImages(TImageList* images) {
    SendMessageW(AsHwnd(Handle()), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void TListView::SetShowColumnHeaders(bool value) { SetStyleBit(AsHwnd(Handle()), LVS_NOCOLUMNHEADER, !value); }
void TListView::SetHideSelection(bool value) { SetStyleBit(AsHwnd(Handle()), LVS_SHOWSELALWAYS, !value); }
void TListView::SetReadOnly(bool value) { SetStyleBit(AsHwnd(Handle()), LVS_EDITLABELS, !value); }

void TListView::SetRowSelect(bool value) {
    SendMessageW(AsHwnd(Handle()), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, value ? LVS_EX_FULLROWSELECT : 0);
}

bool TListView::SetProperty(const std::string& name, const std::string& value) {
    if (name == "ShowColumnHeaders") SetShowColumnHeaders(LayoutBool(value));
    else if (name == "RowSelect") SetRowSelect(LayoutBool(value));
    else if (name == "HideSelection") SetHideSelection(LayoutBool(value));
    else if (name == "ReadOnly") SetReadOnly(LayoutBool(value));
    else if (name == "ViewStyle") {
        if (value != "vsReport") throw EConvertError("Only the report view is offered: " + value);
    } else if (name == "Columns") {
        // Widths separated by commas; "auto" for a column that fills the rest.
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string::npos) comma = value.size();
            const std::string width = Trim(value.substr(start, comma - start));
            TListColumn column;
            if (width == "auto") column.AutoSize = true;
            else column.Width = LayoutInt(width);
            AddColumn(column);
            start = comma + 1;
        }
    }
    else return TControl::SetProperty(name, value);
    return true;
}

TNotifyEvent* TListView::FindEvent(const std::string& name) { return name == "OnClick" ? &OnClick : nullptr; }

bool TListView::Notify(void* header, intptr_t&) {
    if (static_cast<NMHDR*>(header)->code != NM_CLICK) return false;
    Raise(OnClick);
    return true;
}

bool TListView::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message == WM_SIZE) FitColumns();
    return TControl::WndProc(message, wParam, lParam, result);
}
