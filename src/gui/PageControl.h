// Tab pages. Each TTabSheet is a page of its TPageControl; a sheet whose tab
// is hidden keeps its place, so the shown tabs stay in page order. Clicking
// a shown tab makes its sheet the active page. The controls of a sheet get
// their windows when the sheet is first shown.
#pragma once

#include "gui/Control.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TWinControl* parent);
    const char* ClassName() const override { return "TTabSheet"; }

    TPageControl* PageControl() const;
    // The tab's text.
    void SetCaption(const std::string& text) override;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    // Showing the sheet the first time makes its controls' windows first.
    void SetVisible(bool value) override;

    bool SetProperty(const std::string& name, const std::string& value) override;

protected:
    bool WaitsForShow() const override { return !FShown; }

private:
    bool FTabVisible = true;
    bool FShown = false;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TWinControl* parent);
    const char* ClassName() const override { return "TPageControl"; }

    int PageCount() const { return ControlCount(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* page);

    // The tabs as the window shows them: their number, texts and sheets.
    int TabCount() const;
    std::string TabCaption(int tab) const;
    TTabSheet* TabSheet(int tab) const;
    // The tab of a sheet, -1 while its tab is hidden.
    int TabIndexOf(const TTabSheet* page) const;

    // Rebuilds the tab row from the sheets' captions and visibility.
    void UpdateTabs();
    // Shows a sheet's new caption on its tab; shows or hides its tab.
    void UpdateTabCaption(const TTabSheet& page);
    void UpdateTabVisible(const TTabSheet& page);

    bool SetProperty(const std::string& name, const std::string& value) override;
    void Loaded() override;
    bool Notify(void* header, intptr_t& result) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

protected:
    void AlignControls() override;

private:
    void BuildTabRow();
    // Paints the tab row and the pane's edges, not the pane under the active sheet.
    bool PaintAroundActivePage();

    TTabSheet* FActivePage = nullptr;
    std::string FLoadedActivePage;
    int FDesignPageHeight = 0;
    friend class TTabSheet;
};
