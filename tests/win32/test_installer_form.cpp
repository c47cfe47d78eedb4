// The wizard window: its control tree as built from the layout, the first
// page, and the switching of pages.
#include "GuiTesting.h"

#include "installer/Installer_Main.h"

#include <gtest/gtest.h>

#include <map>

namespace {
class TCountingForm : public TInstallerForm {
public:
    int TextLoads = 0;
    void LoadPageTexts() override { ++TextLoads; }
};

class InstallerForm : public ::testing::Test, public TGuiFixture {
protected:
    TFormPtr<TCountingForm> Form = CreateForm<TCountingForm>();

    std::vector<std::string> Tabs() const {
        std::vector<std::string> names;
        for (int tab = 0; tab < Form->PageControl->TabCount(); ++tab)
            names.push_back(Form->PageControl->TabSheet(tab)->Name);
        return names;
    }
};

constexpr TAnchors LT = akLeft | akTop, LTR = akLeft | akTop | akRight, RB = akRight | akBottom;
constexpr int kSheet = -1;  // a tab sheet: placed by the page control

struct TControlRow {
    const char* Name;
    const char* Class;
    const char* Parent;
    TBounds Bounds;
    TAnchors Anchors;
    const char* Event;
};

const TControlRow kControlTree[] = {
    {"Panel_Header", "TPanel", "form", {0, 0, 512, 65}, LTR, nullptr},
    {"PaintBox", "TPaintBox", "Panel_Header", {0, 0, 190, 65}, LT, "OnPaint"},
    {"Bevel_Header", "TBevel", "Panel_Header", {190, 0, 9, 65}, LT, nullptr},
    {"Label_Header", "TLabel", "Panel_Header", {192, 8, 313, 49}, LT, nullptr},
    {"PageControl", "TPageControl", "form", {0, 71, 512, 253}, LTR | akBottom, nullptr},
    {"TabSheet_Language", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"ListView_Language", "TListView", "TabSheet_Language", {4, 4, 496, 183}, LT, "OnClick"},
    {"CheckBox_OnlineUpdates", "TCheckBox", "TabSheet_Language", {4, 197, 358, 17}, LT, "OnClick"},
    {"Button_Language_Continue", "TButton", "TabSheet_Language", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Connection", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"Label_ConnectionDetection", "TLabel", "TabSheet_Connection", {8, 4, 488, 27}, LTR, nullptr},
    {"CheckBox_UseProxy", "TCheckBox", "TabSheet_Connection", {8, 32, 488, 17}, LT, "OnClick"},
    {"Label_ProxyServer", "TLabel", "TabSheet_Connection", {8, 56, 82, 14}, LT, nullptr},
    {"Edit_ProxyServer", "TEdit", "TabSheet_Connection", {96, 52, 241, 22}, LT, "OnChange"},
    {"Label_ProxyPort", "TLabel", "TabSheet_Connection", {343, 56, 35, 14}, LT, nullptr},
    {"Edit_ProxyPort", "TEdit", "TabSheet_Connection", {383, 52, 118, 22}, LT, "OnChange"},
    {"Label_ProxyUser", "TLabel", "TabSheet_Connection", {8, 80, 82, 14}, LT, nullptr},
    {"Edit_ProxyUser", "TEdit", "TabSheet_Connection", {96, 76, 405, 22}, LT, "OnChange"},
    {"Label_ProxyPassword", "TLabel", "TabSheet_Connection", {8, 103, 82, 14}, LT, nullptr},
    {"Edit_ProxyPassword", "TEdit", "TabSheet_Connection", {96, 100, 405, 22}, LT, "OnChange"},
    {"Button_TestConnection", "TButton", "TabSheet_Connection", {349, 128, 152, 25}, LT, "OnClick"},
    {"Button_Connection_Back", "TButton", "TabSheet_Connection", {236, 193, 129, 25}, RB, "OnClick"},
    {"Button_Connection_Continue", "TButton", "TabSheet_Connection", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Welcome", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"RichEdit_WelcomeText", "TRichMemo", "TabSheet_Welcome", {4, 4, 497, 183}, LT, nullptr},
    {"CheckBox_TermsOfUsage", "TCheckBox", "TabSheet_Welcome", {4, 197, 225, 17}, akLeft | akBottom, "OnClick"},
    {"Button_Welcome_Back", "TButton", "TabSheet_Welcome", {236, 193, 129, 25}, RB, "OnClick"},
    {"Button_Welcome_Continue", "TButton", "TabSheet_Welcome", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Settings", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"Panel_InstallType", "TPanel", "TabSheet_Settings", {4, 4, 497, 81}, LTR, nullptr},
    {"Label_UserDetection", "TLabel", "Panel_InstallType", {4, 4, 489, 27}, LTR, nullptr},
    {"RadioButton_InstallAsUser", "TRadioButton", "Panel_InstallType", {4, 40, 489, 17}, LT, "OnClick"},
    {"RadioButton_InstallAllUsers", "TRadioButton", "Panel_InstallType", {4, 56, 489, 17}, LT, "OnClick"},
    {"Panel_InstallDir", "TPanel", "TabSheet_Settings", {4, 92, 497, 57}, LTR, nullptr},
    {"Label_InstallDir", "TLabel", "Panel_InstallDir", {4, 6, 489, 13}, LTR, nullptr},
    {"Edit_InstallDir", "TEdit", "Panel_InstallDir", {4, 24, 450, 22}, LTR, nullptr},
    {"Button_ChooseInstallDir", "TButton", "Panel_InstallDir", {460, 24, 33, 23}, akTop | akRight, "OnClick"},
    {"Panel_StartMenu", "TPanel", "TabSheet_Settings", {4, 156, 497, 31}, LTR, nullptr},
    {"CheckBox_StartMenu", "TCheckBox", "Panel_StartMenu", {5, 4, 265, 17}, LT, nullptr},
    {"CheckBox_LinkSTLs", "TCheckBox", "Panel_StartMenu", {280, 4, 210, 17}, LT, nullptr},
    {"Button_Settings_Back", "TButton", "TabSheet_Settings", {236, 193, 129, 25}, RB, "OnClick"},
    {"Button_Settings_Continue", "TButton", "TabSheet_Settings", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Download", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"Label_Download_Progress", "TLabel", "TabSheet_Download", {4, 8, 62, 14}, LT, nullptr},
    {"ProgressBar_Download", "TProgressBar", "TabSheet_Download", {72, 8, 429, 17}, LTR, nullptr},
    {"ListBox_Download", "TListBox", "TabSheet_Download", {4, 32, 497, 155}, LT, nullptr},
    {"Button_Download_Back", "TButton", "TabSheet_Download", {236, 193, 129, 25}, RB, "OnClick"},
    {"Button_Download_Continue", "TButton", "TabSheet_Download", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Installation", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"Label_Installation_Progress", "TLabel", "TabSheet_Installation", {4, 8, 62, 14}, LT, nullptr},
    {"ProgressBar_Installation", "TProgressBar", "TabSheet_Installation", {72, 8, 429, 17}, LTR, nullptr},
    {"ListBox_Installation", "TListBox", "TabSheet_Installation", {4, 32, 497, 155}, LT, nullptr},
    {"Button_Installation_Back", "TButton", "TabSheet_Installation", {236, 193, 129, 25}, RB, "OnClick"},
    {"Button_Installation_Continue", "TButton", "TabSheet_Installation", {372, 193, 129, 25}, RB, "OnClick"},
    {"TabSheet_Finalization", "TTabSheet", "PageControl", {kSheet, kSheet, 504, 224}, LT, nullptr},
    {"RichEdit_Finalization", "TRichMemo", "TabSheet_Finalization", {4, 4, 497, 183}, LT, nullptr},
    {"Button_VisitWebPage", "TButton", "TabSheet_Finalization", {204, 193, 161, 25}, RB, "OnClick"},
    {"Button_Exit", "TButton", "TabSheet_Finalization", {372, 193, 129, 25}, RB, "OnClick"},
};

TBounds SheetAware(const TControl& control) {
    if (std::string(control.ClassName()) != "TTabSheet") return WindowBounds(control);
    const SIZE size = ClientSize(control);
    return {kSheet, kSheet, size.cx, size.cy};
}

LOGFONTW FontOf(const TControl& control) {
    LOGFONTW font = {};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(static_cast<HWND>(control.Handle()), WM_GETFONT, 0, 0));
    GetObjectW(handle ? handle : static_cast<HFONT>(control.FontHandle()), sizeof font, &font);
    return font;
}
}  // namespace

TEST_F(InstallerForm, ControlTreeIsTheDesignedOne) {
    EXPECT_EQ(ClientSize(*Form).cx, 512);
    EXPECT_EQ(ClientSize(*Form).cy, 323);
    int controls = 0;
    for (const TControlRow& row : kControlTree) {
        SCOPED_TRACE(row.Name);
        TControl* control = Form->FindControl(row.Name);
        ASSERT_NE(control, nullptr);
        ++controls;
        EXPECT_STREQ(control->ClassName(), row.Class);
        const TControl* parent = control->Parent();
        EXPECT_EQ(parent == Form.get() ? "form" : parent->Name, row.Parent);
        EXPECT_EQ(GetParent(static_cast<HWND>(control->Handle())), static_cast<HWND>(parent->Handle()));
        EXPECT_EQ(SheetAware(*control), row.Bounds);
        if (row.Event) {
            TNotifyEvent* event = control->FindEvent(row.Event);
            ASSERT_NE(event, nullptr);
            EXPECT_TRUE(*event);
        }
    }
    // Nothing beyond the table.
    int built = 0;
    std::vector<const TWinControl*> pending = {Form.get()};
    while (!pending.empty()) {
        const TWinControl* container = pending.back();
        pending.pop_back();
        built += container->ControlCount();
        for (int i = 0; i < container->ControlCount(); ++i)
            if (auto* inner = dynamic_cast<const TWinControl*>(container->Controls(i))) pending.push_back(inner);
    }
    EXPECT_EQ(built, controls);
}

TEST_F(InstallerForm, AnchorsMoveTheControlsWhenTheWindowGrows) {
    const int dx = 40, dy = 30;
    std::map<std::string, std::pair<int, int>> growth = {{"form", {dx, dy}}};
    std::map<std::string, TBounds> expected;
    for (const TControlRow& row : kControlTree) {
        const auto [px, py] = growth[row.Parent];
        TBounds b = row.Bounds;
        int gx = 0, gy = 0;
        if (std::string(row.Class) == "TTabSheet") {
            gx = px, gy = py;  // the page control sizes its sheets
        } else {
            if (row.Anchors & akRight) (row.Anchors & akLeft) ? gx = px : b.Left += px;
            if (row.Anchors & akBottom) (row.Anchors & akTop) ? gy = py : b.Top += py;
        }
        b.Width += gx;
        b.Height += gy;
        growth[row.Name] = {gx, gy};
        expected[row.Name] = b;
    }
    Form->SetClientWidth(512 + dx);
    Form->SetClientHeight(323 + dy);
    for (const TControlRow& row : kControlTree)
        EXPECT_EQ(SheetAware(*Form->FindControl(row.Name)), expected[row.Name]) << row.Name;
}

TEST_F(InstallerForm, WindowFontsColoursAndDesignState) {
    HWND window = static_cast<HWND>(Form->Handle());
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    const LOGFONTW body = FontOf(*Form->Button_Exit), header = FontOf(*Form->Label_Header);
    EXPECT_STREQ(body.lfFaceName, L"Arial");
    EXPECT_EQ(body.lfHeight, -11);
    EXPECT_EQ(header.lfHeight, -16);
    EXPECT_EQ(header.lfWeight, FW_BOLD);
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Panel_Header->Color(), clWindow);
    EXPECT_EQ(Form->PaintBox->Color(), clWindow);

    EXPECT_EQ(Form->Button_ChooseInstallDir->Caption(), "...");
    EXPECT_EQ(Form->Edit_ProxyPassword->PasswordChar(), '*');
    EXPECT_EQ(Form->ListBox_Download->ItemHeight(), 14);
    EXPECT_EQ(Form->ListView_Language->ColumnWidth(0), 150);
    EXPECT_TRUE(Form->RichEdit_WelcomeText->ReadOnly());
    EXPECT_TRUE(GetWindowLongW(static_cast<HWND>(Form->RichEdit_Finalization->Handle()), GWL_STYLE) & WS_VSCROLL);
    // The design state, before the form's creation fills the controls.
    TFormPtr<TInstallerForm> designed(std::make_unique<TInstallerForm>().release());
    for (TCheckBox* box : {designed->CheckBox_OnlineUpdates, designed->CheckBox_StartMenu, designed->CheckBox_LinkSTLs})
        EXPECT_TRUE(box->Checked()) << box->Name;
    for (TCheckBox* box : {designed->CheckBox_UseProxy, designed->CheckBox_TermsOfUsage})
        EXPECT_FALSE(box->Checked()) << box->Name;
    EXPECT_TRUE(designed->RadioButton_InstallAsUser->Checked());
    EXPECT_FALSE(designed->RadioButton_InstallAllUsers->Checked());
    // Without a language the mode box leaves the download tab's caption alone.
    designed->CheckBox_OnlineUpdatesClick(designed->CheckBox_OnlineUpdates);
    EXPECT_EQ(designed->TabSheet_Download->Caption(), "Download");
    designed.reset();

    // Centred on the screen when shown, the focus in the language list.
    Form->Show();
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    EXPECT_TRUE(Form->ListView_Language->Focused());
}

TEST_F(InstallerForm, StartsOnTheLanguagePageWithOnlyItsTab) {
    EXPECT_EQ(Form->Page(), TWizardPage::Language);
    EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabSheet_Language);
    EXPECT_EQ(Tabs(), std::vector<std::string>{"TabSheet_Language"});
    EXPECT_EQ(Form->TextLoads, 0);
}

TEST_F(InstallerForm, TabsAppearInPageControlOrderAndStay) {
    const struct {
        TWizardPage Page;
        const char* Sheet;
        std::vector<std::string> Tabs;
    } walk[] = {
        {TWizardPage::Connection, "TabSheet_Connection", {"TabSheet_Language", "TabSheet_Connection"}},
        {TWizardPage::Welcome, "TabSheet_Welcome", {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome"}},
        {TWizardPage::Language, "TabSheet_Language", {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome"}},
        {TWizardPage::Finalization, "TabSheet_Finalization",
         {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome", "TabSheet_Finalization"}},
        {TWizardPage::Settings, "TabSheet_Settings",
         {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome", "TabSheet_Settings", "TabSheet_Finalization"}},
        {TWizardPage::Installation, "TabSheet_Installation",
         {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome", "TabSheet_Settings", "TabSheet_Installation",
          "TabSheet_Finalization"}},
        {TWizardPage::Download, "TabSheet_Download",
         {"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome", "TabSheet_Settings", "TabSheet_Download",
          "TabSheet_Installation", "TabSheet_Finalization"}},
    };
    for (const auto& step : walk) {
        Form->ShowPage(step.Page);
        SCOPED_TRACE(step.Sheet);
        EXPECT_EQ(Form->Page(), step.Page);
        EXPECT_EQ(Form->PageControl->ActivePage()->Name, step.Sheet);
        EXPECT_TRUE(Form->PageControl->ActivePage()->Visible());
        EXPECT_EQ(Tabs(), step.Tabs);
        const LRESULT selected = SendMessageW(static_cast<HWND>(Form->PageControl->Handle()), TCM_GETCURSEL, 0, 0);
        EXPECT_EQ(Form->PageControl->TabSheet(static_cast<int>(selected))->Name, step.Sheet);
    }

    // A click on a shown tab changes the current page too.
    Form->Show();
    HWND tabs = static_cast<HWND>(Form->PageControl->Handle());
    RECT tab;
    SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    const LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(tabs, WM_LBUTTONUP, 0, point);
    EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabSheet_Connection);
    EXPECT_EQ(Form->Page(), TWizardPage::Connection);
}

TEST_F(InstallerForm, AnIndexWithoutAPageShowsNothing) {
    Form->ShowPage(TWizardPage::Connection);
    for (int number : {7, 8, 255}) {
        Form->ShowPage(static_cast<TWizardPage>(number));
        EXPECT_EQ(Form->Page(), TWizardPage::Connection);
        EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabSheet_Connection);
        EXPECT_EQ(Tabs(), (std::vector<std::string>{"TabSheet_Language", "TabSheet_Connection"}));
    }
    EXPECT_EQ(Form->TextLoads, 0);
}

TEST_F(InstallerForm, ShowingTheActivePageAgainOnlyReloadsTexts) {
    const struct {
        TWizardPage Page;
        int Loads;
        size_t Tabs;
    } steps[] = {{TWizardPage::Welcome, 1, 2},      {TWizardPage::Welcome, 2, 2},    {TWizardPage::Finalization, 3, 3},
                 {TWizardPage::Finalization, 4, 3}, {TWizardPage::Language, 4, 3},   {TWizardPage::Language, 4, 3},
                 {TWizardPage::Connection, 4, 4},   {TWizardPage::Connection, 4, 4}};
    for (const auto& step : steps) {
        Form->ShowPage(step.Page);
        EXPECT_EQ(Form->TextLoads, step.Loads) << static_cast<int>(step.Page);
        EXPECT_EQ(Tabs().size(), step.Tabs) << static_cast<int>(step.Page);
    }
}

namespace {
bool gLoopStuck = false;
void CALLBACK EndStuckLoop(HWND, UINT, UINT_PTR, DWORD) {
    gLoopStuck = true;
    PostQuitMessage(1);
}
}  // namespace

TEST(InstallerApplication, ClosingTheMainFormEndsTheMessageLoop) {
    TInstallerModules modules;
    TApplication application;
    application.Initialize();
    auto& main = application.CreateForm<TInstallerForm>();
    EXPECT_EQ(application.MainForm(), &main);
    PostMessageW(static_cast<HWND>(main.Handle()), WM_CLOSE, 0, 0);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10000, EndStuckLoop);
    application.Run();
    KillTimer(nullptr, timer);
    EXPECT_FALSE(gLoopStuck);
    EXPECT_EQ(main.Handle(), nullptr);
}
