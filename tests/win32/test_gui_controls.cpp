// The list, text and drawing controls against their real windows.
#include "GuiTesting.h"

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/GuiWin.h"
#include "gui/ImageList.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListView.h"
#include "gui/PaintBox.h"
#include "gui/RichMemo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class TPlainForm : public TForm {
public:
    TPlainForm() {
        SetClientWidth(320);
        SetClientHeight(240);
        SetColor(clWindow);
    }
};

class GuiControls : public ::testing::Test, public TGuiFixture {
protected:
    TPlainForm Form;
};

// One pixel of a window as it was painted.
COLORREF PaintedPixel(const TControl& control, int x, int y) {
    HWND window = static_cast<HWND>(control.Handle());
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

void LoadRtf(TRichMemo& memo, const std::string& text) {
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(0);
    memo.LoadRichText(stream);
}
}  // namespace

TEST_F(GuiControls, ListViewShowsItemsInReportColumns) {
    auto& list = Form.CreateChild<TListView>();
    list.SetBounds(4, 4, 300, 150);
    ASSERT_TRUE(list.SetProperty("Columns", "150,auto"));
    list.SetShowColumnHeaders(false);
    list.SetRowSelect(true);
    list.SetHideSelection(false);
    HWND window = static_cast<HWND>(list.Handle());
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(SendMessageW(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    // The auto-sized column takes what the fixed one leaves.
    EXPECT_EQ(list.ColumnWidth(0), 150);
    EXPECT_EQ(list.ColumnWidth(1), ClientSize(list).cx - 150);
    list.SetWidth(340);
    EXPECT_EQ(list.ColumnWidth(1), ClientSize(list).cx - 150);

    TImageList images;
    list.SetSmallImages(&images);
    EXPECT_EQ(list.AddItem({"English", 1, {"Select English"}}), 0);
    EXPECT_EQ(list.AddItem({"Deutsch", 0, {"Deutsch wählen"}}), 1);
    const TListItem second = list.Item(1);
    EXPECT_EQ(second.Caption, "Deutsch");
    EXPECT_EQ(second.ImageIndex, 0);
    EXPECT_EQ(second.SubItems, std::vector<std::string>{"Deutsch wählen"});
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    list.Clear();
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(GuiControls, ListViewFilledInOneUpdatePaintsItsItemsAtTheEnd) {
    auto& list = Form.CreateChild<TListView>();
    list.SetBounds(4, 4, 300, 150);
    ASSERT_TRUE(list.SetProperty("Columns", "150,auto"));
    list.SetShowColumnHeaders(false);
    Form.Show();
    HWND window = static_cast<HWND>(list.Handle());
    {
        TListViewUpdate outer(list);
        {
            TListViewUpdate inner(list);
            for (const char* name : {"English", "Deutsch", "Français"}) list.AddItem({name, -1, {"x"}});
        }
        EXPECT_EQ(list.ItemCount(), 3);
    }
    EXPECT_EQ(list.Item(2).Caption, "Français");
    // Repainting again after the outer update: the first row's text shows.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT row = {LVIR_LABEL};
    ASSERT_TRUE(SendMessageW(window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    HDC dc = GetDC(window);
    const COLORREF background = GetPixel(dc, 1, ClientSize(list).cy - 2);
    int ink = 0;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x) ink += GetPixel(dc, x, y) != background;
    ReleaseDC(window, dc);
    EXPECT_GT(ink, 10);
}

TEST_F(GuiControls, ListBoxAddsClearsAndHasTheItemHeight) {
    auto& box = Form.CreateChild<TListBox>();
    box.SetBounds(4, 4, 200, 100);
    box.SetItemHeight(14);
    EXPECT_EQ(SendMessageW(static_cast<HWND>(box.Handle()), LB_GETITEMHEIGHT, 0, 0), 14);
    box.Add("Loading package 1");
    box.Add("Finished");
    EXPECT_EQ(box.Count(), 2);
    EXPECT_EQ(box.Items(1), "Finished");
    box.Clear();
    EXPECT_EQ(SendMessageW(static_cast<HWND>(box.Handle()), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(GuiControls, EditWithPasswordCharacterKeepsTheRealText) {
    auto& edit = Form.CreateChild<TEdit>();
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(edit.SetProperty("PasswordChar", "*"));
    edit.SetText("secret");
    EXPECT_EQ(SendMessageW(static_cast<HWND>(edit.Handle()), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(edit.Text(), "secret");
    EXPECT_EQ(changes, 1);
}

namespace {
std::wstring WindowClass(const TControl& control) {
    wchar_t name[64] = {};
    GetClassNameW(static_cast<HWND>(control.Handle()), name, 64);
    return name;
}
}  // namespace

TEST_F(GuiControls, RichMemoLoadsRtfAndRejectsOtherText) {
    auto& memo = Form.CreateChild<TRichMemo>();
    memo.SetBounds(0, 0, 300, 100);
    EXPECT_TRUE(memo.ReadOnly());
    EXPECT_STREQ(memo.ClassName(), "TRichMemo");

    LoadRtf(memo, R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Terms of {\b use}\par Second line})");
    EXPECT_EQ(_wcsicmp(WindowClass(memo).c_str(), L"RICHEDIT50W"), 0);
    EXPECT_EQ(memo.Text(), "Terms of use\r\nSecond line");
    memo.Clear();
    EXPECT_EQ(memo.Text(), "");
    EXPECT_THROW(LoadRtf(memo, "plain words, no rich text"), Exception);
    memo.SetText("Loading error");
    EXPECT_EQ(memo.Text(), "Loading error");
}

// The RichEdit window comes with the first text: until then the memo is a
// box of the layer's own class, and the RichEdit window that replaces it takes
// its place, its state and what the layout set.
TEST_F(GuiControls, RichMemoMakesItsRichEditWindowWithTheFirstText) {
    auto& before = Form.CreateChild<TButton>();
    auto& memo = Form.CreateChild<TRichMemo>();
    auto& after = Form.CreateChild<TButton>();
    memo.SetBounds(5, 6, 200, 80);
    memo.SetAnchors(akLeft | akTop | akRight);
    ASSERT_TRUE(memo.SetProperty("ReadOnly", "false"));
    ASSERT_TRUE(memo.SetProperty("ScrollBars", "ssNone"));
    memo.SetEnabled(false);
    EXPECT_FALSE(memo.RichEditCreated());
    EXPECT_EQ(WindowClass(memo), L"VorlumeControl");
    EXPECT_FALSE(memo.ReadOnly());
    HWND placeholder = static_cast<HWND>(memo.Handle());

    memo.SetText("Loading error");
    ASSERT_TRUE(memo.RichEditCreated());
    HWND window = static_cast<HWND>(memo.Handle());
    EXPECT_EQ(_wcsicmp(WindowClass(memo).c_str(), L"RICHEDIT50W"), 0);
    EXPECT_FALSE(IsWindow(placeholder));
    EXPECT_NE(GetModuleHandleW(L"msftedit.dll"), nullptr);
    EXPECT_EQ(ControlFromHandle(window), &memo);
    EXPECT_EQ(memo.Text(), "Loading error");
    EXPECT_EQ(WindowBounds(memo), (TBounds{5, 6, 200, 80}));
    EXPECT_FALSE(memo.ReadOnly());
    EXPECT_FALSE(memo.Enabled());
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetWindow(static_cast<HWND>(before.Handle()), GW_HWNDNEXT), window);
    EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), static_cast<HWND>(after.Handle()));
    Form.SetClientWidth(Form.ClientWidth() + 30);
    EXPECT_EQ(WindowBounds(memo).Width, 230);
}

TEST_F(GuiControls, PaintBoxBlendsAPremultipliedImage) {
    auto& box = Form.CreateChild<TPaintBox>();
    box.SetBounds(10, 10, 40, 20);
    // Half-transparent red (premultiplied: 128, 0, 0 at alpha 128) and opaque blue.
    const std::vector<uint8_t> pixels = {0, 0, 128, 128, 255, 0, 0, 255};
    box.OnPaint = [&](TObject*) { box.Canvas().DrawPremultiplied(2, 3, 2, 1, pixels.data()); };
    Form.Show();
    const COLORREF half = PaintedPixel(box, 2, 3), blue = PaintedPixel(box, 3, 3), outside = PaintedPixel(box, 0, 0);
    EXPECT_EQ(GetRValue(half), 255);
    EXPECT_NEAR(GetGValue(half), 127, 1);
    EXPECT_NEAR(GetBValue(half), 127, 1);
    EXPECT_EQ(blue, RGB(0, 0, 255));
    EXPECT_EQ(outside, RGB(255, 255, 255));
    EXPECT_THROW(box.Canvas(), Exception);  // only while painting
}

TEST_F(GuiControls, ImageListKeepsTheAlphaOfItsImages) {
    TImageList images;
    EXPECT_EQ(images.Width(), 24);
    std::vector<uint8_t> pixels(24 * 24 * 4, 0);  // transparent but for one black half-covered pixel
    pixels[3] = 128;
    EXPECT_EQ(images.AddPremultiplied(pixels.data()), 0);
    EXPECT_EQ(images.Count(), 1);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 24, 24);
    HGDIOBJ old = SelectObject(dc, target);
    const RECT all = {0, 0, 24, 24};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(static_cast<HIMAGELIST>(images.Handle()), 0, dc, 0, 0, ILD_NORMAL);
    EXPECT_NEAR(GetRValue(GetPixel(dc, 0, 0)), 127, 2);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(GuiControls, CloseActionsDecideTheWindowsFate) {
    TCloseAction chosen = TCloseAction::caNone;
    Form.OnClose = [&](TObject*, TCloseAction& action) { action = chosen; };
    Form.Show();
    Form.Close();
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(Form.Handle())));
    chosen = TCloseAction::caHide;
    Form.Close();
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(Form.Handle())));
    auto& box = Form.CreateChild<TListBox>();
    HWND window = static_cast<HWND>(Form.Handle());
    chosen = TCloseAction::caFree;
    Form.Close();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Form.Handle(), nullptr);
    EXPECT_EQ(box.Handle(), nullptr);  // the children went with it
    box.Add("no window, no effect");
}

TEST_F(GuiControls, AControlFreesItsWindowAndEachFontItOwned) {
    HWND window = nullptr;
    HGDIOBJ first = nullptr, second = nullptr;
    {
        TPlainForm form;
        window = static_cast<HWND>(form.Handle());
        form.SetFont({"Arial", -11, false});
        first = form.FontHandle();
        form.SetFont({"Arial", -13, true});
        second = form.FontHandle();
        EXPECT_EQ(GetObjectType(first), 0u);  // the replaced font is gone at once
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetObjectType(second), 0u);
}

namespace {
// The rectangle of the pixels that differ from the top-left one.
RECT InkBounds(const TControl& control) {
    HWND window = static_cast<HWND>(control.Handle());
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const SIZE size = ClientSize(control);
    HDC dc = GetDC(window);
    const COLORREF background = GetPixel(dc, 0, 0);
    RECT ink = {size.cx, size.cy, -1, -1};
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (GetPixel(dc, x, y) != background) {
                ink.left = std::min<LONG>(ink.left, x), ink.right = std::max<LONG>(ink.right, x);
                ink.top = std::min<LONG>(ink.top, y), ink.bottom = std::max<LONG>(ink.bottom, y);
            }
    ReleaseDC(window, dc);
    return ink;
}
}  // namespace

TEST_F(GuiControls, LabelCentresItsTextAndWrapsLongLines) {
    auto& label = Form.CreateChild<TLabel>();
    label.SetBounds(10, 10, 200, 60);
    label.SetFont({"Arial", -11, false});
    ASSERT_TRUE(label.SetProperty("Alignment", "taCenter"));
    ASSERT_TRUE(label.SetProperty("Layout", "tlCenter"));
    label.SetCaption("Centred");
    Form.Show();
    const RECT line = InkBounds(label);
    EXPECT_NEAR((line.left + line.right) / 2, 100, 3);
    EXPECT_NEAR((line.top + line.bottom) / 2, 30, 3);

    label.WordWrap = true;
    label.SetCaption("A longer text that does not fit on a single line of this label");
    const RECT wrapped = InkBounds(label);
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (line.bottom - line.top));
    EXPECT_NEAR((wrapped.top + wrapped.bottom) / 2, 30, 3);
    EXPECT_LT(wrapped.right, 200);
}

namespace {
// The painted pixels of a control's top-left corner.
std::vector<COLORREF> PaintedCorner(const TControl& control, int size) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(PaintedPixel(control, x, y));
    return pixels;
}
}  // namespace

// The wizard's font draws Chinese characters from a CJK font linked behind it:
// two different characters give two pictures, where a missing font draws the
// same box for both.
TEST_F(GuiControls, ChineseCharactersInTheWizardsFontHaveTheirOwnGlyphs) {
    auto& first = Form.CreateChild<TLabel>();
    auto& second = Form.CreateChild<TLabel>();
    first.SetBounds(10, 10, 16, 16);
    second.SetBounds(40, 10, 16, 16);
    for (TLabel* label : {&first, &second}) label->SetFont({"Arial", -11, false});
    first.SetCaption("\xE4\xB8\x8B");   // 下
    second.SetCaption("\xE6\xAD\xA5");  // 步
    Form.Show();
    const std::vector<COLORREF> down = PaintedCorner(first, 16), step = PaintedCorner(second, 16);
    EXPECT_NE(down, step);
    second.SetCaption("");
    EXPECT_NE(down, PaintedCorner(second, 16));  // something was drawn
}
