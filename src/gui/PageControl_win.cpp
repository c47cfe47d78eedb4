#include "gui/PageControl.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

TTabSheet::TTabSheet(TWinControl* parent) : TWinControl(parent) {
    // A new sheet stays hidden until it is the active page.
    FShown = !PageControl();
    if (TPageControl* pages = PageControl()) {
        TWinControl::SetVisible(false);
        // Made in the page control's display area.
        RECT r;
        GetClientRect(AsHwnd(pages->Handle()), &r);
        SendMessageW(AsHwnd(pages->Handle()), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        pages->PlaceNextChild({r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    CreateHandle({nullptr, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
    HandleNeeded();  // the page control's tabs refer to it
}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetCaption(const std::string& text) {
    TWinControl::SetCaption(text);
    if (TPageControl* pages = PageControl()) pages->UpdateTabCaption(*this);
}

void TTabSheet::SetVisible(bool value) {
    if (value && !FShown) {
        FShown = true;
        CreateChildWindows();  // while the sheet is still hidden: painted once
    }
    TWinControl::SetVisible(value);
}

void TTabSheet::SetTabVisible(bool value) {
    if (value == FTabVisible) return;
    FTabVisible = value;
    if (TPageControl* pages = PageControl()) pages->UpdateTabVisible(*this);
}

bool TTabSheet::SetProperty(const std::string& name, const std::string& value) {
    // The design size of the page, which its controls' anchors refer to.
    if (name == "ClientWidth") SetBounds(Left(), Top(), LayoutInt(value), Height());
    else if (name == "ClientHeight") {
        SetBounds(Left(), Top(), Width(), LayoutInt(value));
        if (TPageControl* pages = PageControl()) pages->FDesignPageHeight = Height();
    }
    else if (name == "TabVisible") SetTabVisible(LayoutBool(value));
    else return TWinControl::SetProperty(name, value);
    return true;
}

TPageControl::TPageControl(TWinControl* parent) : TWinControl(parent) {
    CreateHandle({WC_TABCONTROLW, WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
    HandleNeeded();
}

TTabSheet* TPageControl::Pages(int index) const { return dynamic_cast<TTabSheet*>(Controls(index)); }

void TPageControl::SetActivePage(TTabSheet* page) {
    FActivePage = page;
    for (int i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(Pages(i) == page);
    SendMessageW(AsHwnd(Handle()), TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(page)), 0);
}

int TPageControl::TabCount() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), TCM_GETITEMCOUNT, 0, 0)); }

std::string TPageControl::TabCaption(int tab) const {
    wchar_t buffer[256] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 256;
    SendMessageW(AsHwnd(Handle()), TCM_GETITEMW, tab, reinterpret_cast<LPARAM>(&item));
    return Narrow(buffer);
}

TTabSheet* TPageControl::TabSheet(int tab) const {
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageW(AsHwnd(Handle()), TCM_GETITEMW, tab, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<TTabSheet*>(item.lParam);
}

int TPageControl::TabIndexOf(const TTabSheet* page) const {
    for (int tab = 0; tab < TabCount(); ++tab)
        if (TabSheet(tab) == page) return tab;
    return -1;
}

void TPageControl::UpdateTabCaption(const TTabSheet& page) {
    if (Loading()) return;
    const int tab = TabIndexOf(&page);
    if (tab < 0) return;
    // A new text changes neither the tab row's height nor the pages' area.
    std::wstring text = Wide(page.Caption());
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(AsHwnd(Handle()), TCM_SETITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
}

void TPageControl::UpdateTabVisible(const TTabSheet& page) {
    if (Loading()) return;
    HWND window = AsHwnd(Handle());
    if (page.TabVisible()) {
        // The tab goes after those of the shown sheets before it.
        int tab = 0;
        for (int i = 0; i < PageCount() && Pages(i) != &page; ++i)
            if (Pages(i)->TabVisible()) ++tab;
        std::wstring text = Wide(page.Caption());
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.data();
        item.lParam = reinterpret_cast<LPARAM>(&page);
        SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    } else if (const int tab = TabIndexOf(&page); tab >= 0) {
        SendMessageW(window, TCM_DELETEITEM, static_cast<WPARAM>(tab), 0);
    }
    SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(FActivePage)), 0);
    AlignControls();
}

void TPageControl::UpdateTabs() {
    // While the layout is read the tab row is built once, when it is loaded.
    if (Loading()) return;
    BuildTabRow();
    AlignControls();
}

void TPageControl::BuildTabRow() {
    HWND window = AsHwnd(Handle());
    SendMessageW(window, TCM_DELETEALLITEMS, 0, 0);
    int tab = 0;
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        if (!page->TabVisible()) continue;
        std::wstring text = Wide(page->Caption());
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.data();
        item.lParam = reinterpret_cast<LPARAM>(page);
        SendMessageW(window, TCM_INSERTITEMW, tab++, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(FActivePage)), 0);
}

void TPageControl::AlignControls() {
    RECT r;
    GetClientRect(AsHwnd(Handle()), &r);
    SendMessageW(AsHwnd(Handle()), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    // A page already in place is left alone: moving it would lay out all its controls again.
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        if (page->Left() == r.left && page->Top() == r.top && page->Width() == r.right - r.left &&
            page->Height() == r.bottom - r.top)
            continue;
        SetWindowPos(AsHwnd(page->Handle()), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool TPageControl::SetProperty(const std::string& name, const std::string& value) {
    if (name != "ActivePage") return TWinControl::SetProperty(name, value);
    FLoadedActivePage = value;  // the pages follow in the layout
    return true;
}

void TPageControl::Loaded() {
    BuildTabRow();
    // The pages keep their design height: the tab row takes what is left.
    if (PageCount() > 0 && TabCount() > 0) {
        HWND window = AsHwnd(Handle());
        RECT area;
        GetClientRect(window, &area);
        SendMessageW(window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        const int extra = (area.bottom - area.top) - FDesignPageHeight;
        RECT tab;
        if (FDesignPageHeight > 0 && extra != 0 && SendMessageW(window, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab))) {
            SendMessageW(window, TCM_SETITEMSIZE, 0, MAKELPARAM(0, tab.bottom - tab.top + extra));
        }
    }
    AlignControls();
    if (FLoadedActivePage.empty()) return;
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i)->Name == FLoadedActivePage) {
            SetActivePage(Pages(i));
            return;
        }
    throw Exception("No page named " + FLoadedActivePage);
}

bool TPageControl::Notify(void* header, intptr_t&) {
    if (static_cast<NMHDR*>(header)->code != TCN_SELCHANGE) return false;
    const int tab = static_cast<int>(SendMessageW(AsHwnd(Handle()), TCM_GETCURSEL, 0, 0));
    if (TTabSheet* page = TabSheet(tab)) SetActivePage(page);
    return true;
}

bool TPageControl::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message == WM_PAINT && wParam == 0 && PaintAroundActivePage()) {
        result = 0;
        return true;
    }
    return TWinControl::WndProc(message, wParam, lParam, result);
}

bool TPageControl::PaintAroundActivePage() {
    // The themed pane is stretched from a small picture at each paint, which
    // takes tens of milliseconds under Wine for the whole pane; the active
    // sheet covers all but its edges, so the control paints only the strips
    // around the sheet, each clipped to itself, with the same pixels.
    HWND window = AsHwnd(Handle());
    HWND sheet = FActivePage ? AsHwnd(FActivePage->Handle()) : nullptr;
    if (!sheet || !IsWindowVisible(sheet) || GetParent(sheet) != window) return false;
    RECT client, page;
    GetClientRect(window, &client);
    GetWindowRect(sheet, &page);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&page), 2);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const RECT strips[] = {{client.left, client.top, client.right, page.top},
                           {client.left, page.top, page.left, page.bottom},
                           {page.right, page.top, client.right, page.bottom},
                           {client.left, page.bottom, client.right, client.bottom}};
    for (const RECT& strip : strips) {
        RECT area;
        if (!IntersectRect(&area, &strip, &paint.rcPaint)) continue;
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        DefSubclassProc(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        RestoreDC(dc, saved);
    }
    EndPaint(window, &paint);
    return true;
}
