// Pages not shown yet: their controls keep what is set on them and get their
// windows, with that state and in layout order, when the page is first shown.
#include "GuiTesting.h"

#include "platform/Streams.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Edit.h"
#include "gui/FormLayout.h"
#include "gui/GuiWin.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListView.h"
#include "gui/PageControl.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "gui/RichMemo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A form with two pages, of which First is active, so the controls on Second start without
// windows. Second holds one control of each kind under test, two of them inside a panel, to cover
// nested parents as well.
class TPagesForm : public TForm {
public:
    TPagesForm() {
        const std::string layout = R"(<control class="TPagesForm" name="PagesForm" ClientWidth="320" ClientHeight="240">
  <control class="TPageControl" name="Pages" Bounds="0,0,320,240" Anchors="akLeft,akTop,akRight,akBottom"
           ActivePage="First">
    <control class="TTabSheet" name="First" Caption="First">
      <control class="TButton" name="Shown" Bounds="8,8,80,25" Caption="Shown"/>
    </control>
    <control class="TTabSheet" name="Second" Caption="Second">
      <control class="TEdit" name="Edit" Bounds="8,8,150,22" PasswordChar="*" OnChange="EditChange"/>
      <control class="TPanel" name="Panel" Bounds="8,40,200,100" Anchors="akLeft,akTop,akRight">
        <control class="TCheckBox" name="Check" Bounds="4,4,120,17" Caption="Check"/>
        <control class="TListBox" name="List" Bounds="4,24,150,60" Anchors="akLeft,akTop,akRight"/>
      </control>
      <control class="TProgressBar" name="Progress" Bounds="8,150,200,17"/>
      <control class="TListView" name="Languages" Bounds="220,8,90,80" Columns="40,auto" ShowColumnHeaders="false"/>
      <control class="TRichMemo" name="Memo" Bounds="8,170,200,30" ScrollBars="ssNone"/>
      <control class="TButton" name="Button" Bounds="220,180,80,25" Anchors="akRight,akBottom" Caption="Go"/>
    </control>
  </control>
</control>)";
        TMemoryStream stream;
        stream.WriteBuffer(layout.data(), static_cast<int32_t>(layout.size()));
        stream.SetPosition(0);
        using F = TPagesForm;
        // Shared by the forms of all tests in this suite, which works because the entries are
        // member pointers and not addresses in one form.
        static const TFormBindings bindings = TFormBindings()
            .Field("Pages", &F::Pages).Field("First", &F::First).Field("Second", &F::Second)
            .Field("Shown", &F::Shown).Field("Edit", &F::Edit).Field("Panel", &F::Panel).Field("Check", &F::Check)
            .Field("List", &F::List).Field("Progress", &F::Progress).Field("Languages", &F::Languages).Field("Memo", &F::Memo)
            .Field("Button", &F::Button).Handler("EditChange", &F::EditChange);
        LoadFormLayout(*this, stream, "TPagesForm", bindings);
    }
    TPageControl* Pages = nullptr;
    TTabSheet *First = nullptr, *Second = nullptr;
    TButton *Shown = nullptr, *Button = nullptr;
    TEdit* Edit = nullptr;
    TPanel* Panel = nullptr;
    TCheckBox* Check = nullptr;
    TListBox* List = nullptr;
    TProgressBar* Progress = nullptr;
    TListView* Languages = nullptr;
    TRichMemo* Memo = nullptr;
    // Counts the OnChange events of Edit, to show that making its window raises no extra one.
    int Changes = 0;
    void EditChange(TObject*) { ++Changes; }

    // The second page's controls, in layout order.
    std::vector<TControl*> SecondPage() const { return {Edit, Panel, Check, List, Progress, Languages, Memo, Button}; }
};

class GuiPages : public ::testing::Test, public TGuiFixture {
protected:
    // A member of the fixture, so it is built after the TGuiFixture base and destroyed before it.
    TPagesForm Form;
};

// The child windows of a window, in tab order.
std::vector<HWND> ChildWindows(const TControl& parent) {
    std::vector<HWND> windows;
    // GW_CHILD gives the child at the top of the Z order and GW_HWNDNEXT the one below it, which
    // is the order the Tab key follows. Only direct children are visited, so the panel's controls
    // need a call of their own.
    for (HWND w = GetWindow(static_cast<HWND>(parent.Handle()), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        windows.push_back(w);
    return windows;
}

// Handle() makes a window that is not there yet. Use this only after HandleAllocated has been
// checked, or the call itself would create what the test is looking for.
std::vector<HWND> Windows(const std::vector<TControl*>& controls) {
    std::vector<HWND> windows;
    for (const TControl* control : controls) windows.push_back(static_cast<HWND>(control->Handle()));
    return windows;
}
}  // namespace

TEST_F(GuiPages, AHiddenPagesControlsGetTheirWindowsWithTheirStateWhenItIsFirstShown) {
    EXPECT_TRUE(Form.Shown->HandleAllocated());
    EXPECT_TRUE(Form.Second->HandleAllocated());  // the page itself is there, hidden
    // From here to the page change nothing may ask for a Handle() on the second page, since that
    // would make the window early. The values have to be kept by the control objects.
    Form.Edit->SetText("typed");
    Form.Check->SetChecked(true);
    Form.Check->SetCaption("Checked box");
    Form.List->Add("one");
    Form.List->Add("two");
    Form.Progress->SetPosition(40);
    {
        // The block ends the update before an item is selected below.
        TListViewUpdate update(*Form.Languages);
        Form.Languages->AddItem({"English", -1, {"Select English"}});
        Form.Languages->AddItem({"Deutsch", -1, {"Deutsch wählen"}});
    }
    Form.Languages->SetItemIndex(1);
    Form.Memo->SetText("Memo text");
    Form.Button->SetEnabled(false);
    // The form grows from 320 to 360, so the button anchored right moves from 220 to 260. The
    // panel widens from 200 to 240, and the list inside it from 150 to 190.
    Form.SetClientWidth(360);  // anchors move what has no window yet
    for (const TControl* control : Form.SecondPage()) EXPECT_FALSE(control->HandleAllocated()) << control->Name;
    // What was set reads back before the windows are there.
    EXPECT_EQ(Form.Changes, 1);
    EXPECT_EQ(Form.Edit->Text(), "typed");
    EXPECT_EQ(Form.Edit->PasswordChar(), '*');
    EXPECT_TRUE(Form.Check->Checked());
    EXPECT_EQ(Form.List->Count(), 2);
    EXPECT_EQ(Form.List->Items(1), "two");
    EXPECT_EQ(Form.Progress->Position(), 40);
    EXPECT_EQ(Form.Languages->ItemCount(), 2);
    EXPECT_EQ(Form.Languages->ItemIndex(), 1);
    EXPECT_FALSE(Form.Button->Enabled());
    EXPECT_EQ(Form.Button->Left(), 260);
    EXPECT_EQ(Form.List->Width(), 190);
    // Noted while the button has only its stored position, to be compared with the real window
    // later.
    const TBounds button{Form.Button->Left(), Form.Button->Top(), Form.Button->Width(), Form.Button->Height()};

    // The first showing of the page makes the missing windows and hands them the stored state.
    // What follows mostly asks the windows themselves, by message, so that values kept in the
    // controls cannot hide a loss.
    Form.Pages->SetActivePage(Form.Second);
    for (const TControl* control : Form.SecondPage()) EXPECT_TRUE(control->HandleAllocated()) << control->Name;
    // Both lists must agree in order, not just in content. Check and List are missing here because
    // their parent is the panel.
    EXPECT_EQ(ChildWindows(*Form.Second),
              Windows({Form.Edit, Form.Panel, Form.Progress, Form.Languages, Form.Memo, Form.Button}));
    EXPECT_EQ(ChildWindows(*Form.Panel), Windows({Form.Check, Form.List}));
    HWND edit = static_cast<HWND>(Form.Edit->Handle());
    EXPECT_EQ(WindowText(edit), "typed");
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(Form.Changes, 1);  // making the window is no change of the text
    HWND check = static_cast<HWND>(Form.Check->Handle());
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(WindowText(check), "Checked box");
    HWND list = static_cast<HWND>(Form.List->Handle());
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Form.List->Items(0), "one");
    EXPECT_EQ(SendMessageW(static_cast<HWND>(Form.Progress->Handle()), PBM_GETPOS, 0, 0), 40);
    HWND languages = static_cast<HWND>(Form.Languages->Handle());
    EXPECT_EQ(SendMessageW(languages, LVM_GETITEMCOUNT, 0, 0), 2);
    // A start of -1 makes the search include the first item. The answer 1 is the index selected
    // before the window existed.
    EXPECT_EQ(SendMessageW(languages, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(Form.Languages->Item(1).SubItems, std::vector<std::string>{"Deutsch wählen"});
    EXPECT_EQ(Form.Languages->ColumnWidth(0), 40);
    EXPECT_TRUE(GetWindowLongW(languages, GWL_STYLE) & LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(Form.Memo->RichEditCreated());
    EXPECT_EQ(WindowText(static_cast<HWND>(Form.Memo->Handle())), "Memo text");
    EXPECT_FALSE(IsWindowEnabled(static_cast<HWND>(Form.Button->Handle())));
    // The window has to be made at the moved position, 260, not at the 220 of the layout.
    EXPECT_EQ(WindowBounds(*Form.Button), button);
    EXPECT_EQ(WindowBounds(*Form.List), (TBounds{4, 24, 190, 60}));
    // The form is still hidden, so the style bit is checked and not IsWindowVisible.
    EXPECT_TRUE(GetWindowLongW(check, GWL_STYLE) & WS_VISIBLE);
    // The list draws its items once they are in.
    Form.Show();
    // Painting is forced now, so that the pixels read below are those of the finished list.
    RedrawWindow(languages, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(languages);
    // Counts the pixels that differ from the corner pixel, which stands for the background. The
    // area is 40 wide, like the first column, and begins at the top because the column headers are
    // off. More than 10 such pixels mean that item text was drawn.
    int ink = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 14; ++y) ink += GetPixel(dc, x, y) != GetPixel(dc, 0, 0);
    ReleaseDC(languages, dc);
    EXPECT_GT(ink, 10);
    // The keyboard goes through them in layout order.
    HWND form = static_cast<HWND>(Form.Handle());
    // The search goes into the panel: after the edit field comes the check box inside it, not the
    // panel itself.
    EXPECT_EQ(GetNextDlgTabItem(form, edit, FALSE), check);
    EXPECT_EQ(GetNextDlgTabItem(form, check, FALSE), list);
}

// A window asked for early is made at once, in its place in the tab order;
// the page's other controls still wait for the page.
TEST_F(GuiPages, AHandleAskedForEarlyIsMadeAtOnceInItsPlace) {
    // Asking for the list's handle must also make the panel's window, since a child window needs
    // its parent. The list's neighbour Check is left alone.
    HWND list = static_cast<HWND>(Form.List->Handle());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetParent(list), static_cast<HWND>(Form.Panel->Handle()));
    EXPECT_FALSE(Form.Check->HandleAllocated());
    EXPECT_FALSE(Form.Edit->HandleAllocated());
    // The window exists now, so the item must go straight into it instead of waiting for the page.
    Form.List->Add("kept by the window");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
    // An early handle gives the memo a window, but the rich edit control is not created with it;
    // the other test shows it present once the page has been opened.
    HWND memo = static_cast<HWND>(Form.Memo->Handle());
    EXPECT_EQ(WindowText(memo), "");
    EXPECT_FALSE(Form.Memo->RichEditCreated());

    Form.Pages->SetActivePage(Form.Second);
    // Showing the page must keep the early window. A new one would make handles already given out
    // invalid.
    EXPECT_EQ(static_cast<HWND>(Form.List->Handle()), list);
    // The panel's window was made before the edit field's, yet Edit has to come first: windows
    // made later are put in their layout place, not at the end.
    EXPECT_EQ(ChildWindows(*Form.Second),
              Windows({Form.Edit, Form.Panel, Form.Progress, Form.Languages, Form.Memo, Form.Button}));
    EXPECT_EQ(ChildWindows(*Form.Panel), Windows({Form.Check, Form.List}));
}
