#include "gui/ListView.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "gui/GuiWin.h"
#include "gui/ImageList.h"

#include <algorithm>
#include <utility>

TListView::TListView(TWinControl* parent) : TControl(parent) {
    CreateHandle({WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TListView::WindowCreated() {
    for (int i = 0; i < ColumnCount(); ++i) InsertColumn(i);
    FitColumns();
    if (FImages) SetSmallImages(FImages);
    if (FRowSelect) SetRowSelect(true);
    // The window holds the items from now on; they go in as one update,
    // within any update still open.
    SendMessageW(AsHwnd(WindowHandle()), WM_SETREDRAW, FALSE, 0);
    ++FUpdates;
    for (const TListItem& item : std::exchange(FItems, {})) InsertItem(item);
    EndUpdate();
    if (FItemIndex >= 0) SelectItem(FItemIndex);
}

void TListView::InsertColumn(int index) {
    LVCOLUMNW c = {};
    c.mask = LVCF_WIDTH;
    c.cx = FColumns[static_cast<size_t>(index)].Width;
    SendMessageW(AsHwnd(WindowHandle()), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
}

void TListView::AddColumn(const TListColumn& column) {
    FColumns.push_back(column);
    if (!HandleAllocated()) return;
    InsertColumn(ColumnCount() - 1);
    FitColumns();
}

int TListView::ColumnWidth(int index) const {
    // An auto-sized column's width depends on the window's client area.
    return static_cast<int>(SendMessageW(AsHwnd(Handle()), LVM_GETCOLUMNWIDTH, index, 0));
}

void TListView::FitColumns() {
    if (!HandleAllocated()) return;
    HWND window = AsHwnd(WindowHandle());
    RECT r;
    GetClientRect(window, &r);
    int fixed = 0;
    for (const auto& c : FColumns)
        if (!c.AutoSize) fixed += c.Width;
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].AutoSize) SendMessageW(window, LVM_SETCOLUMNWIDTH, i, std::max<LONG>(0, r.right - fixed));
}

int TListView::AddItem(const TListItem& item) {
    if (HandleAllocated()) return InsertItem(item);
    FItems.push_back(item);
    return static_cast<int>(FItems.size()) - 1;
}

int TListView::InsertItem(const TListItem& item) {
    HWND window = AsHwnd(WindowHandle());
    std::wstring caption = Wide(item.Caption);
    LVITEMW row = {};
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.iItem = ItemCount();
    row.pszText = caption.data();
    row.iImage = item.ImageIndex;
    const int index = static_cast<int>(SendMessageW(window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
    for (size_t i = 0; i < item.SubItems.size(); ++i) {
        std::wstring text = Wide(item.SubItems[i]);
        LVITEMW sub = {};
        sub.iSubItem = static_cast<int>(i + 1);
        sub.pszText = text.data();
        SendMessageW(window, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
    return index;
}

void TListView::BeginUpdate() {
    if (FUpdates++ == 0 && HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate() {
    if (FUpdates == 0 || --FUpdates > 0 || !HandleAllocated()) return;
    HWND window = AsHwnd(WindowHandle());
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

int TListView::ItemCount() const {
    if (!HandleAllocated()) return static_cast<int>(FItems.size());
    return static_cast<int>(SendMessageW(AsHwnd(WindowHandle()), LVM_GETITEMCOUNT, 0, 0));
}

TListItem TListView::Item(int index) const {
    if (!HandleAllocated()) return index >= 0 && index < ItemCount() ? FItems[static_cast<size_t>(index)] : TListItem();
    HWND window = AsHwnd(WindowHandle());
    auto text = [&](int column) {
        wchar_t buffer[512] = {};
        LVITEMW cell = {};
        cell.iSubItem = column;
        cell.pszText = buffer;
        cell.cchTextMax = 512;
        SendMessageW(window, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
        return Narrow(buffer);
    };
    TListItem item;
    item.Caption = text(0);
    LVITEMW row = {};
    row.mask = LVIF_IMAGE;
    row.iItem = index;
    SendMessageW(window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    item.ImageIndex = row.iImage;
    for (int c = 1; c < ColumnCount(); ++c) item.SubItems.push_back(text(c));
    return item;
}

void TListView::Clear() {
    FItems.clear();
    FItemIndex = -1;
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), LVM_DELETEALLITEMS, 0, 0);
}

int TListView::ItemIndex() const {
    if (!HandleAllocated()) return FItemIndex;
    return static_cast<int>(
        SendMessageW(AsHwnd(WindowHandle()), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::SetItemIndex(int index) {
    FItemIndex = index >= 0 && index < ItemCount() ? index : -1;
    if (HandleAllocated()) SelectItem(index);
}

void TListView::SelectItem(int index) {
    HWND window = AsHwnd(WindowHandle());
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (index < 0) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    SendMessageW(window, LVM_ENSUREVISIBLE, index, FALSE);
}

void TListView::SetSmallImages(TImageList* images) {
    FImages = images;
    if (!HandleAllocated()) return;
    SendMessageW(AsHwnd(WindowHandle()), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void TListView::SetShowColumnHeaders(bool value) { ChangeStyle(LVS_NOCOLUMNHEADER, !value); }
void TListView::SetHideSelection(bool value) { ChangeStyle(LVS_SHOWSELALWAYS, !value); }
void TListView::SetReadOnly(bool value) { ChangeStyle(LVS_EDITLABELS, !value); }

void TListView::SetRowSelect(bool value) {
    FRowSelect = value;
    if (!HandleAllocated()) return;
    SendMessageW(AsHwnd(WindowHandle()), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 value ? LVS_EX_FULLROWSELECT : 0);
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
