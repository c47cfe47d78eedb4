// Forms from layouts: binding by name, events reflected to the controls,
// the exception barrier, and control state read back from the windows.
#include "GuiTesting.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/Streams.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FormLayout.h"
#include "gui/PageControl.h"
#include "gui/RadioButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A form built wholly from layout text. The loader fills the control pointers and connects the
// handlers named in the bindings; the handlers only count their calls, so a test can tell exactly
// which events arrived.
class TTestForm : public TForm {
public:
    TTestForm(const std::string& layout, const TFormBindings& bindings) {
        TMemoryStream stream;
        stream.WriteBuffer(layout.data(), static_cast<int32_t>(layout.size()));
        // Writing leaves the position behind the last byte; without this the loader would start
        // reading at the end of the data.
        stream.SetPosition(0);
        LoadFormLayout(*this, stream, "TTestForm", bindings);
    }
    // These stay null unless the bindings name them. With bindings for Button alone, the other
    // pointers must not be used.
    TButton* Button = nullptr;
    TCheckBox* Check = nullptr;
    TRadioButton *RadioA = nullptr, *RadioB = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet *SheetA = nullptr, *SheetB = nullptr, *SheetC = nullptr;
    int ButtonClicks = 0, CheckClicks = 0, RadioClicks = 0;
    // A text put here makes ButtonClick throw an Exception with that message; while it is empty
    // the handler returns normally.
    std::string Throw;

    void ButtonClick(TObject*) {
        // Counted before the throw, so a test can see that the handler ran even when it failed.
        ++ButtonClicks;
        if (!Throw.empty()) throw Exception(Throw);
    }
    void CheckClick(TObject*) { ++CheckClicks; }
    void RadioClick(TObject*) { ++RadioClicks; }
};

const TFormBindings& FullBindings() {
    using F = TTestForm;
    // Built at the first call and kept for the whole run. The entries are member pointers, not
    // addresses in one form, so the same bindings serve each new TTestForm.
    static const TFormBindings bindings = TFormBindings()
        .Field("Button", &F::Button).Field("Check", &F::Check).Field("RadioA", &F::RadioA)
        .Field("RadioB", &F::RadioB).Field("Pages", &F::Pages).Field("SheetA", &F::SheetA)
        .Field("SheetB", &F::SheetB).Field("SheetC", &F::SheetC)
        .Handler("ButtonClick", &F::ButtonClick).Handler("CheckClick", &F::CheckClick)
        .Handler("RadioClick", &F::RadioClick);
    return bindings;
}

// The tests depend on details here. Check has OnClick before Checked, which would raise an event
// during loading if events were not held back. ActivePage names a sheet that is defined only
// further down. Button is anchored right and bottom, Pages on four sides, and the check box and
// radio buttons name no anchors.
const char* const kLayout = R"(<control class="TTestForm" name="TestForm" ClientWidth="300" ClientHeight="200">
  <control class="TButton" name="Button" Bounds="200,60,80,25" Anchors="akRight,akBottom" Caption="Go"
           OnClick="ButtonClick"/>
  <control class="TCheckBox" name="Check" OnClick="CheckClick" Bounds="10,10,100,17" Checked="true"/>
  <control class="TRadioButton" name="RadioA" Bounds="10,30,100,17" Checked="true" OnClick="RadioClick"/>
  <control class="TRadioButton" name="RadioB" Bounds="10,50,100,17" OnClick="RadioClick"/>
  <control class="TPageControl" name="Pages" Bounds="0,100,300,100" Anchors="akLeft,akTop,akRight,akBottom"
           ActivePage="SheetB">
    <control class="TTabSheet" name="SheetA" Caption="First"/>
    <control class="TTabSheet" name="SheetB" Caption="Second"/>
    <control class="TTabSheet" name="SheetC" Caption="Third"/>
  </control>
</control>)";

class GuiLayout : public ::testing::Test, public TGuiFixture {};

// Goes by tab index, not by sheet, so a sheet whose tab is hidden is missing from the list and
// those after it move up.
std::vector<std::string> TabCaptions(const TPageControl& pages) {
    std::vector<std::string> captions;
    for (int tab = 0; tab < pages.TabCount(); ++tab) captions.push_back(pages.TabCaption(tab));
    return captions;
}
}  // namespace

// A name in the layout must have a binding, and a binding must be used by the layout. Each case
// breaks one rule of loading, and the constructor must throw with a message that says which.
TEST_F(GuiLayout, EveryNameMustResolveBothWays) {
    using F = TTestForm;
    // The smallest set: one field and one handler, both of which a valid layout has to use.
    const TFormBindings buttonOnly = TFormBindings().Field("Button", &F::Button).Handler("ButtonClick", &F::ButtonClick);
    const auto form = [](const std::string& controls) {
        return "<control class=\"TTestForm\" name=\"T\">" + controls + "</control>";
    };
    const std::string button = R"(<control class="TButton" name="Button" OnClick="ButtonClick"/>)";
    // Error is only a part of the expected message. An empty form fails because the Button field
    // stays unfilled, and a button without OnClick fails because ButtonClick stays unused.
    const struct {
        std::string Layout, Error;
    } cases[] = {
        {form(R"(<control class="TButton" name="Button" OnClick="Missing"/>)"), "no handler Missing"},
        {form(button + R"(<control class="TButton" name="Stray"/>)"), "Stray: the form has no field of that name"},
        {form(R"(<control class="TCheckBox" name="Button" OnClick="ButtonClick"/>)"), "not of class TCheckBox"},
        {form(R"(<control class="TButton" name="Button" Colour="1" OnClick="ButtonClick"/>)"), "Unknown property Colour"},
        {form(R"(<control class="TButton" name="Button" OnChange="ButtonClick"/>)"), "cannot bind ButtonClick to OnChange"},
        {form(button + R"(<control class="TGrid" name="Grid"/>)"), "unknown control class TGrid"},
        {form(R"(<control class="TButton" name="Button" Bounds="1,2,3"/>)"), "Bounds need four numbers"},
        {form(""), "No control named Button"},
        {form(R"(<control class="TButton" name="Button"/>)"), "No event is bound to ButtonClick"},
        {"<control class=\"TOtherForm\"/>", "not one of TTestForm"},
    };
    for (const auto& c : cases) {
        try {
            TTestForm f(c.Layout, buttonOnly);
            // Reached only when the constructor did not throw. The failure is recorded and the
            // loop goes on, so one run reports each case that fails.
            ADD_FAILURE() << "no error for " << c.Layout;
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(c.Error), std::string::npos) << e.Message;
        }
    }
    // The button that several cases add to loads by itself, so those errors come from what was
    // added.
    EXPECT_NO_THROW(TTestForm(form(button), buttonOnly));
}

TEST_F(GuiLayout, EventsReachTheBoundHandlersButNotWhileLoading) {
    TTestForm form(kLayout, FullBindings());
    EXPECT_EQ(form.CheckClicks, 0);  // Checked="true" came after OnClick in the layout
    EXPECT_EQ(form.RadioClicks, 0);
    // BM_CLICK makes the button notify its parent window as a real click does, so the event takes
    // the way through the parent back to the control and on to the handler.
    SendMessageW(static_cast<HWND>(form.Button->Handle()), BM_CLICK, 0, 0);
    EXPECT_EQ(form.ButtonClicks, 1);

    // A click by the user and a change by the program both raise OnClick.
    SendMessageW(static_cast<HWND>(form.Check->Handle()), BM_CLICK, 0, 0);
    // The layout starts with the box checked, so the click clears it. That is the first event,
    // SetChecked(true) is the second, and the repeated call adds none, which gives 2.
    EXPECT_FALSE(form.Check->Checked());
    form.Check->SetChecked(true);
    EXPECT_EQ(SendMessageW(static_cast<HWND>(form.Check->Handle()), BM_GETCHECK, 0, 0), BST_CHECKED);
    form.Check->SetChecked(true);  // no change, no event
    EXPECT_EQ(form.CheckClicks, 2);

    SendMessageW(static_cast<HWND>(form.RadioB->Handle()), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.RadioB->Checked());
    EXPECT_FALSE(form.RadioA->Checked());
    // Setting one radio button must clear its neighbour's mark in the window too, not just in the
    // control objects.
    form.RadioA->SetChecked(true);
    EXPECT_EQ(SendMessageW(static_cast<HWND>(form.RadioB->Handle()), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // One event for the click on RadioB and one for RadioA set by the program. The button that
    // loses its mark raises none, otherwise the count would be 4.
    EXPECT_EQ(form.RadioClicks, 2);
}

TEST_F(GuiLayout, AnExceptionInAHandlerIsReportedAndStopsThere) {
    TTestForm form(kLayout, FullBindings());
    form.Throw = "Disk full";
    // The exception must not come out of this call: it would have to pass through the system's
    // window code. It is caught on the way and its message lands in Errors.
    SendMessageW(static_cast<HWND>(form.Button->Handle()), BM_CLICK, 0, 0);
    EXPECT_EQ(form.ButtonClicks, 1);
    EXPECT_EQ(Errors, "Disk full");
}

TEST_F(GuiLayout, PropertiesReadAndWriteTheWindows) {
    TTestForm form(kLayout, FullBindings());
    HWND button = static_cast<HWND>(form.Button->Handle());
    // Each property is tested in both directions: a value set on the control must reach the
    // window, and a change made directly on the window must be seen by the control. A control that
    // answered from a copy of its own would fail the second half.
    form.Button->SetCaption("Weiter");
    EXPECT_EQ(RealText(*form.Button), "Weiter");
    SetWindowTextW(button, L"Back");
    EXPECT_EQ(form.Button->Caption(), "Back");
    form.Button->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(button));
    EnableWindow(button, TRUE);
    EXPECT_TRUE(form.Button->Enabled());
    form.Button->SetVisible(false);
    // The form has not been shown, so IsWindowVisible would be false in any case. The button's own
    // WS_VISIBLE style is what SetVisible changes.
    EXPECT_FALSE(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(form.Button->Visible());
    // Visible is the control's own flag, also while its form is hidden.
    form.Button->SetVisible(true);
    EXPECT_TRUE(form.Button->Visible());
    // IsWindowVisible also asks the parent windows, and the form is still hidden.
    EXPECT_FALSE(IsWindowVisible(button));
}

TEST_F(GuiLayout, AnchorsFollowTheParentsNewSize) {
    TTestForm form(kLayout, FullBindings());
    // Measured before the change. The client area then grows from 300 by 200 to 340 by 230, that
    // is by 40 and 30.
    const TBounds button = WindowBounds(*form.Button), pages = WindowBounds(*form.Pages);
    const SIZE sheet = ClientSize(*form.SheetB);
    form.SetClientWidth(340);
    form.SetClientHeight(230);
    // Anchored right and bottom, the button moves with that corner and keeps its size: from 200,60
    // to 240,90.
    EXPECT_EQ(WindowBounds(*form.Button), (TBounds{button.Left + 40, button.Top + 30, 80, 25}));
    // No anchors in the layout means left and top, so nothing changes.
    EXPECT_EQ(WindowBounds(*form.Check), (TBounds{10, 10, 100, 17}));
    // Anchored on four sides, the page control keeps its corner and takes up the growth: 300 by
    // 100 becomes 340 by 130.
    EXPECT_EQ(WindowBounds(*form.Pages), (TBounds{0, 100, pages.Width + 40, pages.Height + 30}));
    // The sheet has no bounds in the layout; it fills what the tab row leaves, so only its growth
    // is compared, not a fixed size.
    EXPECT_EQ(ClientSize(*form.SheetB).cx, sheet.cx + 40);
    EXPECT_EQ(ClientSize(*form.SheetB).cy, sheet.cy + 30);
}

TEST_F(GuiLayout, HiddenTabsKeepTheirPlaceAndATabClickShowsItsPage) {
    TTestForm form(kLayout, FullBindings());
    EXPECT_EQ(form.Pages->ActivePage(), form.SheetB);
    EXPECT_TRUE(form.SheetB->Visible());
    EXPECT_FALSE(form.SheetA->Visible());

    // SheetB is the active page at this point, so this also takes the tab of the shown page away.
    form.SheetB->SetTabVisible(false);
    EXPECT_EQ(TabCaptions(*form.Pages), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(form.Pages->TabIndexOf(form.SheetB), -1);
    // A tab shown again goes back between the shown tabs around it, with the
    // caption its sheet got while hidden; each tab still leads to its sheet.
    form.SheetA->SetTabVisible(false);
    form.SheetB->SetCaption("Middle");
    // First is hidden as well by now, so Middle must land in front of Third, at index 0. When
    // First returns below, it has to go in ahead of Middle and push it to index 1.
    form.SheetB->SetTabVisible(true);
    EXPECT_EQ(TabCaptions(*form.Pages), (std::vector<std::string>{"Middle", "Third"}));
    form.SheetA->SetTabVisible(true);
    form.SheetB->SetCaption("Second");
    form.SheetC->SetCaption("Last");
    EXPECT_EQ(TabCaptions(*form.Pages), (std::vector<std::string>{"First", "Second", "Last"}));
    // Captions in the right order are not enough: an index must also lead to the sheet that
    // belongs to the caption.
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(form.Pages->TabSheet(tab), (std::vector<TTabSheet*>{form.SheetA, form.SheetB, form.SheetC}[tab]));
    // Index 1 is SheetB's place again, so the selection has followed its sheet while tabs came and
    // went around it.
    EXPECT_EQ(SendMessageW(static_cast<HWND>(form.Pages->Handle()), TCM_GETCURSEL, 0, 0), 1);

    // A real click on the third tab.
    form.Show();
    RECT tab;
    // Item 2 is the third tab, counted from 0. The rectangle comes in the control's client
    // coordinates, which are also what the mouse messages expect, so its centre can be used as it
    // is.
    SendMessageW(static_cast<HWND>(form.Pages->Handle()), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
    const LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(static_cast<HWND>(form.Pages->Handle()), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(static_cast<HWND>(form.Pages->Handle()), WM_LBUTTONUP, 0, point);
    EXPECT_EQ(form.Pages->ActivePage(), form.SheetC);
    EXPECT_TRUE(form.SheetC->Visible());
    EXPECT_FALSE(form.SheetB->Visible());
}

namespace {
// The client area's pixels, 32-bit, rows top-down: as the window shows them,
// or as the control's class erases and paints all of it into a bitmap.
std::vector<uint32_t> ClientPixels(HWND window, bool asPainted) {
    RECT client;
    GetClientRect(window, &client);
    BITMAPINFO info = {};
    // The negative height makes the rows run top-down. At 32 bits a pixel the rows need no
    // padding, so the bitmap is exactly width times height values.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    unique_hbitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    unique_hdc dc(CreateCompatibleDC(nullptr));
    // Declared last and so destroyed first, before the device context and the bitmap it refers to.
    TSelectObject select(dc.get(), bitmap.get());
    if (asPainted) {
        // RDW_UPDATENOW has the window painted before the call returns; otherwise the copy could
        // pick up what was there before.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC screen = GetDC(window);
        BitBlt(dc.get(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    } else {
        // Erasing comes first, as in normal painting, because WM_PRINTCLIENT draws on top of the
        // background.
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    }
    // GDI may hold drawing calls back in a batch. They must be carried out before the bitmap's
    // memory is read directly.
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    // A copy is needed because the memory behind bits goes away with the bitmap on return.
    std::vector<uint32_t> pixels(p, p + client.right * client.bottom);
    // The top byte is no part of the colour, and GDI does not keep it at a fixed value, so it is
    // cleared before comparing.
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
}
}  // namespace

TEST_F(GuiLayout, ThePageControlPaintsAroundItsSheetWhatItsClassPaints) {
    TTestForm form(kLayout, FullBindings());
    // The painted pixels are copied from the window's own device context, which needs the window
    // on the screen.
    form.Show();
    HWND pages = static_cast<HWND>(form.Pages->Handle());
    RECT client, sheet;
    GetClientRect(pages, &client);
    GetWindowRect(static_cast<HWND>(form.SheetB->Handle()), &sheet);
    // Turns the sheet's screen rectangle into the page control's client coordinates; the RECT is
    // passed as its two corner points.
    MapWindowPoints(nullptr, pages, reinterpret_cast<POINT*>(&sheet), 2);
    ASSERT_GT(sheet.top, 0);  // the tab row above the sheet
    const std::vector<uint32_t> painted = ClientPixels(pages, true), whole = ClientPixels(pages, false);
    int compared = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            // On the screen the sheet's window covers this area, while the other picture has the
            // control's own background there, so the two may differ.
            if (x >= sheet.left && x < sheet.right && y >= sheet.top && y < sheet.bottom) continue;
            const size_t i = static_cast<size_t>(y) * client.right + x;
            ASSERT_EQ(painted[i], whole[i]) << x << "," << y;
            ++compared;
        }
    // The tab row alone gives width times sheet.top pixels. More than that means the border beside
    // or below the sheet was compared too.
    EXPECT_GT(compared, client.right * sheet.top);
}
