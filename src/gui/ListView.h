// A list in report view: columns (the last may fill the remaining width),
// items with an image and sub-items, single selection.
#pragma once

#include "gui/Control.h"

class TImageList;

struct TListColumn {
    int Width = 50;
    bool AutoSize = false;  // takes the width the other columns leave
};

struct TListItem {
    std::string Caption;
    int ImageIndex = -1;
    std::vector<std::string> SubItems;
};

class TListView : public TControl {
public:
    explicit TListView(TWinControl* parent);
    const char* ClassName() const override { return "TListView"; }

    TNotifyEvent OnClick;

    void AddColumn(const TListColumn& column);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    int ColumnWidth(int index) const;

    // Items, read from and written to the window (kept until it is made).
    int AddItem(const TListItem& item);
    // Between these the window neither repaints nor updates its scroll bars
    // after each change, and catches up once at the end (filling a list this
    // way is several times faster under Wine); pairs may nest.
    void BeginUpdate();
    void EndUpdate();
    int ItemCount() const;
    TListItem Item(int index) const;
    void Clear();
    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void SetSmallImages(TImageList* images);
    void SetShowColumnHeaders(bool value);
    void SetRowSelect(bool value);
    // Keep the selection shown while another control has the focus.
    void SetHideSelection(bool value);
    void SetReadOnly(bool value);

    bool SetProperty(const std::string& name, const std::string& value) override;
    TNotifyEvent* FindEvent(const std::string& name) override;
    bool Notify(void* header, intptr_t& result) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

protected:
    void WindowCreated() override;

private:
    void FitColumns();
    void InsertColumn(int index);
    int InsertItem(const TListItem& item);
    void SelectItem(int index);
    std::vector<TListColumn> FColumns;
    // Until the window is made.
    std::vector<TListItem> FItems;
    int FItemIndex = -1;
    TImageList* FImages = nullptr;
    bool FRowSelect = false;
    int FUpdates = 0;
};

// One update of a list view for as long as the object lives.
class TListViewUpdate {
public:
    explicit TListViewUpdate(TListView& list) : FList(list) { FList.BeginUpdate(); }
    TListViewUpdate(const TListViewUpdate&) = delete;
    TListViewUpdate& operator=(const TListViewUpdate&) = delete;
    ~TListViewUpdate() { FList.EndUpdate(); }

private:
    TListView& FList;
};
