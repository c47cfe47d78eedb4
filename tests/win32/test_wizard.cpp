// The wizard driven through its controls as a user drives it: both page
// sequences, the runs with their list lines and Retry, the scope rule, the
// language switch, the header logo and the guard around runs. Real settings,
// catalogue, updater, files and registry throughout.
#include "PngFixtures.h"
#include "WizardTesting.h"
#include "win32/UpdateServerProcess.h"

#include "gui/GuiWin.h"
#include "installer/Installer_Constants.h"
#include "packages/Unit_Customization.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "settings/Installer_VorlumeSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// The carried packages by name, in the order of the carried list.
const std::vector<std::string> kPackageNames = {"program files", "libraries", "uninstaller", "updater", "samples"};

// The tests carry paths as UTF-8 strings. u8path decodes them as such, where the plain path
// constructor on Windows would read the bytes in the ANSI code page.
bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::u8path(path)); }
}  // namespace

// Clears before the test body as well as after it, because a new form picks up stored settings.
// Leftovers of a run that was cut short would otherwise change the defaults that the tests expect.
TWizardTest::TWizardTest() { ForgetEarlierInstallations(); }

TWizardTest::~TWizardTest() {
    // Members are destroyed after the destructor body, so without this reset the form would still
    // be alive while the stored installation is being removed.
    Form.reset();
    ForgetEarlierInstallations();
}

// Settings that a test wants the wizard to find have to be saved before this call. The message
// loop runs once, so that everything queued by showing the form is handled before the first check.
void TWizardTest::Create() {
    Form = CreateForm<TInstallerForm>();
    Form->Show();
    TApplication::ProcessMessages();
}

// Looks the key up in the language selected at the time of the call, so expected texts follow a
// language switch. Needs a form, so it comes after Create.
std::string TWizardTest::T(const std::string& key) const { return Form->Language()->GetString(key); }

// Walks the real pages and does not jump, so the connection test and the text loading happen as
// they do for a user. A failing ASSERT leaves just this helper, and the calling test goes on from
// whichever page is then shown.
void TWizardTest::ToSettingsPage(bool online) {
    // A click toggles the box, so it is made just when the state differs from the wanted one.
    if (Form->CheckBox_OnlineUpdates->Checked() != online) Click(*Form->CheckBox_OnlineUpdates);
    Click(*Form->Button_Language_Continue);
    if (online) {
        // The online sequence has the connection page in between. The embedded one goes straight
        // to the welcome page, which the next helper asserts.
        ASSERT_EQ(Shown(), Form->TabSheet_Connection);
        Click(*Form->Button_Connection_Continue);
    }
    FromWelcomeToSettingsPage();
}

void TWizardTest::FromWelcomeToSettingsPage() {
    ASSERT_EQ(Shown(), Form->TabSheet_Welcome);
    // The acceptance survives going back and forth. A second click would withdraw it, and Continue
    // stays disabled without it.
    if (!Form->CheckBox_TermsOfUsage->Checked()) Click(*Form->CheckBox_TermsOfUsage);
    Click(*Form->Button_Welcome_Continue);
    ASSERT_EQ(Shown(), Form->TabSheet_Settings);
    // Replaces the default directory with the test's own, so that a following run installs there
    // and not into the real program folder.
    Type(*Form->Edit_InstallDir, Dir());
}

// One line per carried package in carried order, each made from the same message key.
// "RESOURCE_LOADING" gives the five lines of a check, "INSTALLATION_INSTALLING" those of an
// installation.
std::vector<std::string> TWizardTest::PackageLines(const std::string& key) const {
    std::vector<std::string> lines;
    for (const std::string& name : kPackageNames) lines.push_back(Formatted(*Form->Language(), key, name));
    return lines;
}

// The complete list of a successful installation: the save line, five package lines, registering
// and finished, eight in all. Tests compare the whole vector, so an extra, missing or reordered
// line fails them.
std::vector<std::string> TWizardTest::InstalledLines() const {
    std::vector<std::string> lines = {T("INSTALLATION_SAVESETTINGS")};
    for (const std::string& line : PackageLines("INSTALLATION_INSTALLING")) lines.push_back(line);
    lines.push_back(T("INSTALLATION_REGISTERING"));
    lines.push_back(T("INSTALLATION_FINISHED"));
    return lines;
}

// Reads the pages by index, so a comparison covers their order as well as their presence. That is
// how the tests tell the two sequences apart: the embedded one has six pages, the online one adds
// TabSheet_Connection as the second of seven.
std::vector<std::string> TWizardTest::Tabs() const {
    std::vector<std::string> names;
    for (int tab = 0; tab < Form->PageControl->TabCount(); ++tab) names.push_back(Form->PageControl->TabSheet(tab)->Name);
    return names;
}

using Wizard = TWizardTest;

namespace {
// The wizard of a build that carries no package list.
class TOnlineOnlyForm : public TInstallerForm {
protected:
    // Takes away the embedded source, so Embedded() is false although the test program does carry
    // packages.
    bool CarriesPackageList() const override { return false; }
};

// The wizard as a user without administrator rights sees it.
class TNonAdminForm : public TInstallerForm {
protected:
    // Hands the settings a rights check that answers no, which sets NoAdminRights whatever account
    // runs the tests. A virtual call from the base constructor would not reach this override, so
    // the hook has to be called after construction.
    std::unique_ptr<TVorlumeInstallerSettings> CreateSettings() const override {
        return std::make_unique<TVorlumeInstallerSettings>(InstallerConstants.Category, [] { return false; });
    }
};
}  // namespace

TEST_F(Wizard, WithoutACarriedPackageListTheWizardIsOnlineOnly) {
    // The fixture's Create makes a plain TInstallerForm, so this test builds and shows its variant
    // itself and lets it go at the end of the body.
    TFormPtr<TOnlineOnlyForm> form = CreateForm<TOnlineOnlyForm>();
    form->Show();
    TApplication::ProcessMessages();
    EXPECT_FALSE(form->Embedded());
    EXPECT_FALSE(form->CheckBox_OnlineUpdates->Visible());
    // Hidden but ticked: online is the fixed choice here, not one left to the user.
    EXPECT_TRUE(form->CheckBox_OnlineUpdates->Checked());
    EXPECT_EQ(form->TabSheet_Download->Caption(), form->Language()->GetString("TABSHEET_DOWNLOAD"));
    ClickItem(*form->ListView_Language, 1);  // another language keeps the online title
    EXPECT_EQ(form->TabSheet_Download->Caption(), form->Language()->GetString("TABSHEET_DOWNLOAD"));
    // Guards the two title checks above: if both keys had the same text in this language, they
    // would pass for the wrong title too.
    EXPECT_NE(form->Language()->GetString("TABSHEET_DOWNLOAD"), form->Language()->GetString("TABSHEET_CHECK"));
}

TEST_F(Wizard, AUserWithoutAdministratorRightsInstallsForTheCurrentUserOnly) {
    {
        // Even an earlier installation for all users does not bring the choice back.
        TVorlumeInstallerSettings earlier(InstallerConstants.Category);
        // Saved through a settings object with the default rights check, so that the stored record
        // really says "all users" before the restricted form is created.
        earlier.PerUser = false;
        earlier.InstallPath = Dir() + "\\";
        ASSERT_TRUE(earlier.Save(nullptr, nullptr));
    }
    // Created after the save, since the form takes over stored values when it is made. It need not
    // be shown: the states and captions checked here belong to the controls, not to their windows.
    TFormPtr<TNonAdminForm> form = CreateForm<TNonAdminForm>();
    EXPECT_TRUE(form->Settings()->NoAdminRights);
    EXPECT_FALSE(form->RadioButton_InstallAllUsers->Enabled());
    EXPECT_FALSE(form->RadioButton_InstallAllUsers->Checked());
    EXPECT_TRUE(form->RadioButton_InstallAsUser->Checked());
    EXPECT_TRUE(form->Settings()->PerUser);
    EXPECT_EQ(form->Label_UserDetection->Caption(), form->Language()->GetString("SETTINGS_DETECTEDUSER"));
    // Switching the language sets the captions anew. The label has to choose the text for a plain
    // user again and not fall back to the administrator's.
    ClickItem(*form->ListView_Language, 1);
    EXPECT_EQ(form->Label_UserDetection->Caption(), form->Language()->GetString("SETTINGS_DETECTEDUSER"));
}

TEST_F(Wizard, EmbeddedSequenceChecksThenInstallsWithoutAnotherClick) {
    Create();
    ASSERT_TRUE(Form->Embedded());
    EXPECT_TRUE(Form->CheckBox_OnlineUpdates->Visible());
    EXPECT_FALSE(Form->CheckBox_OnlineUpdates->Checked());
    EXPECT_EQ(Form->TabSheet_Download->Caption(), T("TABSHEET_CHECK"));

    ToSettingsPage(false);
    EXPECT_EQ(Form->Settings()->ConnectionState, TConnectionState::Embedded);
    EXPECT_NE(Form->RichEdit_WelcomeText->Text(), T("WELCOME_LOADINGERROR"));
    // Going back to the first page and forward again must lose nothing: the terms stay accepted,
    // so Continue is enabled at once and the second walk leaves the box alone.
    Click(*Form->Button_Settings_Back);
    EXPECT_EQ(Shown(), Form->TabSheet_Welcome);
    EXPECT_TRUE(Form->Button_Welcome_Continue->Enabled());
    Click(*Form->Button_Welcome_Back);
    EXPECT_EQ(Shown(), Form->TabSheet_Language);
    ToSettingsPage(false);

    // This one click covers both runs. It returns after the check and the installation have ended,
    // so the page is already Installation and both lists can be compared in full.
    Click(*Form->Button_Settings_Continue);
    EXPECT_EQ(Form->Page(), TWizardPage::Installation);
    EXPECT_EQ(Shown(), Form->TabSheet_Installation);
    // Five loading lines and the closing one make six. The check list keeps them although the
    // wizard has moved on to the installation page.
    std::vector<std::string> checked = PackageLines("RESOURCE_LOADING");
    checked.push_back(T("RESOURCE_FINISHED"));
    EXPECT_EQ(Lines(*Form->ListBox_Download), checked);
    EXPECT_EQ(Lines(*Form->ListBox_Installation), InstalledLines());
    EXPECT_EQ(Form->ProgressBar_Installation->Position(), 100);
    // The same button carries the Retry caption after a failed run, so its caption tells success
    // from failure here.
    EXPECT_EQ(Form->Button_Installation_Continue->Caption(), T("GLOBAL_CONTINUE"));
    EXPECT_TRUE(Exists(Dir() + "\\install.dat"));
    EXPECT_TRUE(Exists(Dir() + "\\installstate.dat"));
    EXPECT_TRUE(Exists(Dir() + "\\language.dat"));

    Click(*Form->Button_Installation_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Finalization);
    EXPECT_EQ(Form->Page(), TWizardPage::Finalization);
    EXPECT_NE(Form->RichEdit_Finalization->Text(), T("FINALIZATION_LOADINGERROR"));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"TabSheet_Language", "TabSheet_Welcome", "TabSheet_Settings",
                                                 "TabSheet_Download", "TabSheet_Installation",
                                                 "TabSheet_Finalization"}));
    EXPECT_EQ(Errors, "");
}

TEST_F(Wizard, FailingCheckEndsOnTheLanguagePageWithTheFailureLines) {
    Create();
    ToSettingsPage(false);
    // A listed package that the program does not carry.
    Form->Settings()->Updater->GetOrAddPackage(5999)->EmbeddedVersion = 1;
    // The check fails at the added package, which has an embedded version but no data behind it.
    // The installation that would follow on its own is then left out.
    Click(*Form->Button_Settings_Continue);

    EXPECT_EQ(Shown(), Form->TabSheet_Language);
    EXPECT_EQ(Form->Page(), TWizardPage::Language);
    // The wizard has gone back to the first page, but the tab of the check stays visible, so the
    // failure lines can still be reached.
    EXPECT_TRUE(Form->TabSheet_Download->TabVisible());
    const std::vector<std::string> lines = Lines(*Form->ListBox_Download);
    // Five carried packages and three more lines make eight, so the failure headline is at index 6
    // and its reason at index 7. The ASSERT also protects the indexing below.
    ASSERT_EQ(lines.size(), kPackageNames.size() + 3);
    EXPECT_EQ(lines[lines.size() - 2], T("RESOURCE_FAILED"));
    EXPECT_NE(lines.back(), "");
    EXPECT_EQ(Form->Button_Download_Continue->Caption(), T("DOWNLOAD_RETRY"));
    EXPECT_EQ(Form->ListBox_Installation->Count(), 0);
    // The check by itself leaves the target alone: not even the directory has been made.
    EXPECT_FALSE(Exists(Dir()));
}

TEST_F(Wizard, WithoutAPreparedSourceSettingsContinueStoresTheChoicesAndStays) {
    Create();
    ASSERT_EQ(Form->Settings()->ConnectionState, TConnectionState::None);
    for (TConnectionState state : {TConnectionState::None, TConnectionState::Failed}) {
        // Each state gets a directory of its own, so the path stored in the first pass cannot
        // satisfy the check in the second.
        const std::string dir = Dir() + std::to_string(static_cast<int>(state));
        SCOPED_TRACE(dir);
        // Jumps to the page without the usual walk, which would prepare a source and overwrite the
        // state under test.
        Form->ShowPage(TWizardPage::Settings);
        Form->Settings()->ConnectionState = state;
        Type(*Form->Edit_InstallDir, dir);
        // One click per pass on a box that starts ticked: the first pass (None) leaves it off, the
        // second (Failed) turns it on again. That is why the expected value below depends on the
        // state.
        Click(*Form->CheckBox_StartMenu);
        Click(*Form->Button_Settings_Continue);
        EXPECT_EQ(Shown(), Form->TabSheet_Settings);
        // The stored path ends in a backslash although the edit's text does not.
        EXPECT_EQ(Form->Settings()->InstallPath, dir + "\\");
        EXPECT_EQ(Form->Settings()->CreateStartMenu, state == TConnectionState::Failed);
        EXPECT_TRUE(Form->Settings()->LinkSTLFiles);
        EXPECT_EQ(Form->ListBox_Download->Count(), 0);
    }
}

TEST_F(Wizard, AnEmptyDirectoryIsRefusedOnTheSettingsPage) {
    Create();
    ToSettingsPage(false);
    // Blanks count as empty: both inputs must lead to the same refusal.
    for (const std::string& dir : {std::string(), std::string("   ")}) {
        Type(*Form->Edit_InstallDir, dir);
        // Has to exist before the click. The message box is modal, so the click does not return
        // until something has answered it.
        TDialogAnswer answer(IDOK);
        Click(*Form->Button_Settings_Continue);
        EXPECT_TRUE(answer.Seen);
        EXPECT_EQ(answer.Text, T("SETTINGS_NODIRECTORY"));
        EXPECT_EQ(Shown(), Form->TabSheet_Settings);
        EXPECT_EQ(Form->ListBox_Download->Count(), 0);  // nothing checked or downloaded
        // Still empty, not "\\": the refusal comes before the closing backslash is added to the
        // path.
        EXPECT_EQ(Form->Settings()->InstallPath, "");
        HKEY key = nullptr;
        // The fixture has cleared earlier settings, so a key that opens here would mean that the
        // refused click had saved something.
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vorlume", 0, KEY_READ, &key), ERROR_SUCCESS);
    }
}

TEST_F(Wizard, FailedSettingsSaveStopsBeforeAnyPackageAndTakesItsValuesBack) {
    Create();
    ToSettingsPage(false);
    // A directory that cannot be made: a file holds its parent's name.
    std::ofstream(std::filesystem::u8path(Temp / "file")) << "x";
    Type(*Form->Edit_InstallDir, Temp / "file\\vorlume");
    Click(*Form->Button_Settings_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Installation);
    const std::vector<std::string> lines = Lines(*Form->ListBox_Installation);
    // The save line, the reason and the line saying that the old values are back. The reason at
    // index 1 is not compared, as its wording is outside the catalogue texts used here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], T("INSTALLATION_SAVESETTINGS"));
    EXPECT_EQ(lines[2], T("INSTALLATION_RESTORED"));
    EXPECT_FALSE(Form->Settings()->Updater->InstallSucceeded);
    EXPECT_EQ(Form->Button_Installation_Continue->Caption(), T("INSTALLATION_RETRY"));
    EXPECT_TRUE(Form->Settings()->Updater->AdditionalFiles.empty());  // nothing copied or registered
    // The registry values written before the failure are gone again.
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vorlume", 0, KEY_READ, &key), ERROR_SUCCESS);

    // Retry repeats the run from the save on, here into a usable directory.
    Form->Settings()->InstallPath = Dir() + "\\";
    // The button retries while its caption says so and continues after a success, hence two clicks
    // with different results. The path is set in the settings directly, because Retry starts from
    // them and not from the settings page.
    Click(*Form->Button_Installation_Continue);
    // An exact match, so the three lines of the failed run must have been removed before the new
    // ones were added.
    EXPECT_EQ(Lines(*Form->ListBox_Installation), InstalledLines());
    EXPECT_EQ(Shown(), Form->TabSheet_Installation);
    Click(*Form->Button_Installation_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Finalization);
}

TEST_F(Wizard, EmptyProgressMessageMovesOnlyTheBar) {
    Create();
    // Calls the progress methods directly, without a run, so that position and line can be checked
    // apart from each other.
    Form->InstallProgress(40, "");
    EXPECT_EQ(Form->ProgressBar_Installation->Position(), 40);
    EXPECT_EQ(Form->ListBox_Installation->Count(), 0);
    Form->DownloadProgress(70, "line");
    EXPECT_EQ(Form->ProgressBar_Download->Position(), 70);
    EXPECT_EQ(Lines(*Form->ListBox_Download), std::vector<std::string>{"line"});
}

TEST_F(Wizard, ProxyPortEditTakesDecimalNumbersOnly) {
    Create();
    // Just a plain run of digits is taken, anything else gives the default 3128. "0x50" and "$50"
    // are hexadecimal spellings of 80, which a more generous number parser would accept, and even
    // the leading blank in " 80" is refused.
    const std::pair<const char*, int32_t> cases[] = {
        {"8080", 8080}, {"0x50", 3128}, {"$50", 3128}, {" 80", 3128}, {"no port", 3128}, {"", 3128},
    };
    for (const auto& [text, port] : cases) {
        // Sets the port to 1 before each case. Otherwise the 3128 left by one refused text would
        // make the next case pass even if the edit had done nothing.
        Type(*Form->Edit_ProxyPort, "1");
        Type(*Form->Edit_ProxyPort, text);
        EXPECT_EQ(Form->Settings()->ProxyPort, port) << text;
    }
}

// The directory follows the scope as long as it is empty or still the default of the scope being
// left, with or without a closing backslash. Any other text counts as the user's own choice and
// stays.
TEST_F(Wizard, ScopeSwitchReplacesOnlyTheOtherScopesDefault) {
    Create();
    const std::string perUser = Form->Settings()->AppDataFolder() + InstallerConstants.InstallDir;
    const std::string allUsers = Form->Settings()->ProgramFilesFolder() + InstallerConstants.InstallDir;
    ASSERT_NE(perUser, allUsers);
    EXPECT_EQ(Form->Edit_InstallDir->Text(), allUsers);  // an administrator installs for all users first
    // AllUsers names the button that is clicked, Before and After the directory around the click.
    // In the first row the all-users default becomes the per-user one when the current user is
    // chosen.
    const struct {
        std::string Before;
        bool AllUsers;
        std::string After;
    } cases[] = {
        {allUsers, false, perUser},
        {allUsers + "\\", false, perUser},
        {perUser, true, allUsers},
        {"", true, allUsers},
        {"", false, perUser},
        {"D:\\Tools\\vorlume", true, "D:\\Tools\\vorlume"},
        {"D:\\Tools\\vorlume", false, "D:\\Tools\\vorlume"},
        {LowerCase(perUser), true, LowerCase(perUser)},  // compared exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before + (c.AllUsers ? " -> all users" : " -> current user"));
        // Start from the other button, so that the click changes the scope.
        Form->RadioButton_InstallAllUsers->SetChecked(!c.AllUsers);
        Form->RadioButton_InstallAsUser->SetChecked(c.AllUsers);
        // Typed after the buttons are set, because a change of scope may itself replace the text
        // and the case would then start from the wrong directory.
        Type(*Form->Edit_InstallDir, c.Before);
        Click(c.AllUsers ? *Form->RadioButton_InstallAllUsers : *Form->RadioButton_InstallAsUser);
        EXPECT_EQ(Form->Edit_InstallDir->Text(), c.After);
        EXPECT_EQ(Form->Settings()->PerUser, !c.AllUsers);
    }
}

// The start folder is the current directory without its last part, closed with a backslash.
// InstallDirDialogStart is static, so no form is needed.
TEST(InstallDirDialog, StartsInTheParentOfTheCurrentDirectory) {
    // A closing separator does not count as a part of its own: both spellings of the first path
    // give the same start. A forward slash is recognised as a separator, yet the added one is a
    // backslash, hence "D:/Tools\\". Without a parent the name itself is used, and empty input
    // leaves the lone backslash.
    const struct {
        const char* Current;
        const char* Start;
    } cases[] = {
        {"C:\\Program Files\\vorlume", "C:\\Program Files\\"},
        {"C:\\Program Files\\vorlume\\", "C:\\Program Files\\"},
        {"D:/Tools/vorlume", "D:/Tools\\"},
        {"vorlume", "vorlume\\"},
        {"", "\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(TInstallerForm::InstallDirDialogStart(c.Current), c.Start) << c.Current;
}

TEST_F(Wizard, DirectoryDialogIsTitledAndCancelKeepsTheDirectory) {
    Create();
    Type(*Form->Edit_InstallDir, "D:\\Tools\\vorlume");
    {
        // Lives in its own block, so it is gone before the directory is checked. Seen shows that a
        // dialog really appeared; without it an unchanged directory would prove nothing.
        TDialogAnswer cancel(IDCANCEL);
        Click(*Form->Button_ChooseInstallDir);
        EXPECT_TRUE(cancel.Seen);
        EXPECT_EQ(cancel.Title, T("SETTINGS_DIALOGCAPTION"));
    }
    EXPECT_EQ(Form->Edit_InstallDir->Text(), "D:\\Tools\\vorlume");
}

TEST_F(Wizard, DirectoryDialogChoiceGetsTheProductFolder) {
    Create();
    const std::string tools = Temp / "Tools";
    std::filesystem::create_directories(std::filesystem::u8path(tools));
    // Together with the start rule tested above, this makes the dialog open in the folder that is
    // then chosen.
    Type(*Form->Edit_InstallDir, tools + "\\vorlume");
    {
        // The folder typed into the dialog and confirmed.
        const std::u16string typed = Utf8ToUtf16(tools);
        // char16_t and wchar_t are different types in C++ even where both have 16 bits, so the
        // text is copied unit by unit.
        TDialogAnswer choose(IDOK, std::wstring(typed.begin(), typed.end()));
        Click(*Form->Button_ChooseInstallDir);
        EXPECT_TRUE(choose.Seen);
    }
    // The choice names the parent: picking Tools gives the product folder inside it, not Tools
    // itself.
    EXPECT_EQ(Form->Edit_InstallDir->Text(), tools + "\\" + InstallerConstants.InstallDir);
}

TEST_F(Wizard, LanguageSwitchRebuildsTheListAndTheCaptions) {
    Create();
    TInstallerLanguageHandler& catalogue = Form->LanguageHandler();
    // The row loop below counts to six, so this and the item count of the list are asserted first.
    ASSERT_EQ(catalogue.Count(), 6);
    ASSERT_EQ(Form->Language(), catalogue.Items(0));
    ClickItem(*Form->ListView_Language, 1);

    TInstallerLanguage& german = *catalogue.Items(1);
    EXPECT_EQ(Form->Language(), &german);
    EXPECT_EQ(Form->Settings()->LanguageId, german.Id);
    EXPECT_EQ(Form->ListView_Language->ItemIndex(), 1);
    ASSERT_EQ(Form->ListView_Language->ItemCount(), 6);
    // Each row names its language in the selected language, not in its own, so all rows change
    // with a switch. The picture index stays the row number.
    for (int i = 0; i < 6; ++i) {
        const TListItem item = Form->ListView_Language->Item(i);
        const std::string suffix = catalogue.Items(i)->Suffix;
        EXPECT_EQ(item.Caption, german.GetString("INSTALLER_" + suffix));
        EXPECT_EQ(item.SubItems, std::vector<std::string>{german.GetString("INSTALLER_" + suffix + "_SELECTLANGUAGE")});
        EXPECT_EQ(item.ImageIndex, i);
    }
    // Makes the caption checks meaningful: if the German text equalled the English one, a switch
    // that changed nothing would pass.
    EXPECT_NE(german.GetString("GLOBAL_CONTINUE"), catalogue.Items(0)->GetString("GLOBAL_CONTINUE"));
    EXPECT_EQ(Form->Caption(), german.GetString("INSTALLER_TITLE"));
    EXPECT_EQ(RealText(*Form->Button_Language_Continue), german.GetString("GLOBAL_CONTINUE"));
    EXPECT_EQ(Form->TabSheet_Language->Caption(), german.GetString("TABSHEET_LANGUAGE"));
    EXPECT_EQ(Form->TabSheet_Download->Caption(), german.GetString("TABSHEET_CHECK"));
    // The rights of the account are those of an administrator here, so the label takes the other
    // of the two detection texts.
    EXPECT_EQ(Form->Label_UserDetection->Caption(), german.GetString("SETTINGS_DETECTEDADMIN"));
    EXPECT_EQ(Form->Button_Download_Continue->Caption(), german.GetString("GLOBAL_CONTINUE"));

    // Below the last item: nothing changes.
    HWND list = static_cast<HWND>(Form->ListView_Language->Handle());
    // Both messages are posted before the queue is processed. A list view waits for the button's
    // release while it handles the press, so the release must already be in the queue. The height
    // 170 lies below the sixth row.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 170));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, 170));
    TApplication::ProcessMessages();
    EXPECT_EQ(Form->Language(), &german);
}

// The pages after the first get their windows when first shown, with the
// texts of the language chosen before.
TEST_F(Wizard, APageShownAfterALanguageSwitchShowsItsTexts) {
    Create();
    // Shows that the windows do not exist yet. Without this the test would also pass if all pages
    // had been created at the start, before the switch.
    EXPECT_FALSE(Form->Label_InstallDir->HandleAllocated());
    EXPECT_FALSE(Form->Button_Welcome_Continue->HandleAllocated());
    ClickItem(*Form->ListView_Language, 1);
    TInstallerLanguage& german = *Form->LanguageHandler().Items(1);
    ASSERT_EQ(Form->Language(), &german);
    // Read while the edit has no window, so this is the text held by the control. The last check
    // compares it with what the window then shows.
    const std::string dir = Form->Edit_InstallDir->Text();
    ASSERT_FALSE(dir.empty());
    if (Form->CheckBox_OnlineUpdates->Checked()) Click(*Form->CheckBox_OnlineUpdates);
    Click(*Form->Button_Language_Continue);
    ASSERT_EQ(Shown(), Form->TabSheet_Welcome);
    Click(*Form->CheckBox_TermsOfUsage);
    Click(*Form->Button_Welcome_Continue);
    ASSERT_EQ(Shown(), Form->TabSheet_Settings);
    for (const auto& [control, key] : std::vector<std::pair<TControl*, std::string>>{
             {Form->Label_InstallDir, "SETTINGS_DIR"},
             {Form->RadioButton_InstallAllUsers, "SETTINGS_ALLUSERS"},
             {Form->CheckBox_LinkSTLs, "SETTINGS_LINKSTL"},
             {Form->Button_Settings_Back, "GLOBAL_BACK"},
             {Form->Button_Welcome_Continue, "GLOBAL_CONTINUE"}}) {
        // Checked before the handle is used, so that the window is known to come from showing the
        // page.
        ASSERT_TRUE(control->HandleAllocated()) << control->Name;
        // Asks the window and not the control's caption: the caption could be right while the
        // window was created with an older text.
        EXPECT_EQ(WindowText(static_cast<HWND>(control->Handle())), german.GetString(key)) << control->Name;
    }
    // The directory is no catalogue text, but it too was set before the window existed and must
    // arrive there.
    EXPECT_EQ(WindowText(static_cast<HWND>(Form->Edit_InstallDir->Handle())), dir);
}

TEST_F(Wizard, PageTextsLoadInTheSelectedLanguageAndFailEachOnItsOwn) {
    Create();
    ClickItem(*Form->ListView_Language, 1);
    TInstallerLanguage& german = *Form->Language();
    ASSERT_EQ(german.Id, 1);
    // The program carries the German finalization text but not the German terms.
    Click(*Form->Button_Language_Continue);
    ASSERT_EQ(Shown(), Form->TabSheet_Welcome);
    EXPECT_EQ(Form->RichEdit_WelcomeText->Text(), german.GetString("WELCOME_LOADINGERROR"));
    // Read while the welcome page is up: both texts are loaded by then, and the failure of the one
    // has not stopped the other.
    const std::string finalization = Form->RichEdit_Finalization->Text();
    EXPECT_NE(finalization, german.GetString("FINALIZATION_LOADINGERROR"));
    EXPECT_FALSE(finalization.empty());

    // Back in English, both texts load again when the page is shown.
    Click(*Form->Button_Welcome_Back);
    ClickItem(*Form->ListView_Language, 0);
    Form->ShowPage(TWizardPage::Welcome);
    EXPECT_NE(Form->RichEdit_WelcomeText->Text(), T("WELCOME_LOADINGERROR"));
    // Compared with the German text saved above, so a finalization text that was not loaded again
    // would be noticed.
    EXPECT_NE(Form->RichEdit_Finalization->Text(), finalization);
}

TEST_F(Wizard, StoredLanguageSelectsItsEntryAndAnUnknownOneTheFirst) {
    // 4 is the id of a catalogue entry. 200 fits into the stored byte but belongs to none, so it
    // has to fall back to the first entry.
    for (uint8_t stored : {4, 200}) {
        // A uint8_t would be printed as a character, so it is converted for a readable trace.
        SCOPED_TRACE(int(stored));
        {
            TVorlumeInstallerSettings earlier(InstallerConstants.Category);
            earlier.LanguageId = stored;
            earlier.InstallPath = Dir() + "\\";
            ASSERT_TRUE(earlier.Save(nullptr, nullptr));
        }
        Create();
        TInstallerLanguage* expected = stored == 4 ? Form->LanguageHandler().FindById(4) : Form->LanguageHandler().Items(0);
        EXPECT_EQ(Form->Language(), expected);
        // An unknown language must not discard the rest of the record: the stored directory is
        // taken over in both passes.
        EXPECT_EQ(Form->Settings()->InstallPath, Dir() + "\\");
        EXPECT_EQ(Form->ListView_Language->ItemIndex(), stored == 4 ? 4 : 0);
        EXPECT_EQ(Form->Caption(), expected->GetString("INSTALLER_TITLE"));
        // The language shown is the one saved again.
        EXPECT_EQ(Form->Settings()->LanguageId, expected->Id);
        Form->Settings()->InstallPath = Dir() + "\\";
        ASSERT_TRUE(Form->Settings()->Save(nullptr, nullptr));
        // A fresh object loads the stored record, so the check does not depend on values still
        // held by the form. For 200 the record now has the first entry's id.
        TVorlumeInstallerSettings saved(InstallerConstants.Category);
        saved.Load();
        EXPECT_EQ(saved.LanguageId, expected->Id);
        // Ends this form before the next pass stores other settings and creates a new one.
        Form.reset();
    }
}

TEST_F(Wizard, CustomerHeaderImageIsPaintedInsteadOfTheBuiltInOne) {
    Create();
    // Forces the header to paint before it is read: RDW_UPDATENOW paints during the call and
    // RDW_ALLCHILDREN includes the child windows. The pixel comes from the window's own device
    // context, so it is what was really painted, and the context is released before returning.
    auto pixel = [&] {
        RedrawWindow(static_cast<HWND>(Form->Panel_Header->Handle()), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(static_cast<HWND>(Form->Panel_Header->Handle()));
        const COLORREF colour = GetPixel(dc, 3, 3);
        ReleaseDC(static_cast<HWND>(Form->Panel_Header->Handle()), dc);
        return colour;
    };
    const COLORREF builtIn = pixel();
    TMemoryStream red;
    const std::string png = SolidPng(8, 8, {0xFF, 0x00, 0x00, 0xFF});
    red.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
    // Writing leaves the position at the end of the data. It goes back to the start so that the
    // image can be read.
    red.SetPosition(0);
    Customization.Images->Add("Custom_Installer", red);
    EXPECT_EQ(pixel(), RGB(0xFF, 0x00, 0x00));
    EXPECT_NE(builtIn, RGB(0xFF, 0x00, 0x00));
    // Customization is shared by the whole program, so an empty list replaces the changed one.
    // Otherwise later tests would paint the red image. The last check also shows that the header
    // looks the image up again and keeps no copy.
    Customization.Images = std::make_unique<TPNGWrapperList>();
    EXPECT_EQ(pixel(), builtIn);
}

TEST_F(Wizard, NoSecondRunNoPageChangeAndClosingDuringTheCheckInstallsNothing) {
    Create();
    ToSettingsPage(false);
    // Taken now, because the run ends with the window closed and the handle is still needed for
    // the visibility check.
    HWND window = static_cast<HWND>(Form->Handle());
    // Waiting in the queue when the run processes its first messages.
    PostMessageW(static_cast<HWND>(Form->Button_Settings_Continue->Handle()), BM_CLICK, 0, 0);
    // Going back is the page change the guard has to refuse, beside the second run and the
    // closing. Posting only queues the messages, so they arrive in the middle of the run, when it
    // processes its queue.
    PostMessageW(static_cast<HWND>(Form->Button_Installation_Back->Handle()), BM_CLICK, 0, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    Click(*Form->Button_Settings_Continue);

    EXPECT_FALSE(Form->Busy());
    std::vector<std::string> checked = PackageLines("RESOURCE_LOADING");
    checked.push_back(T("RESOURCE_FINISHED"));
    EXPECT_EQ(Lines(*Form->ListBox_Download), checked);  // one check run, to its end
    EXPECT_EQ(Form->ListBox_Installation->Count(), 0);  // and no installation after it
    // Neither the posted Back nor the installation step that normally follows has moved the wizard
    // on from the check.
    EXPECT_EQ(Form->Page(), TWizardPage::Download);
    EXPECT_FALSE(Exists(Dir()));
    EXPECT_FALSE(IsWindowVisible(window));  // closed once the check had ended
    EXPECT_EQ(Errors, "");
}

TEST_F(Wizard, ClosingDuringTheInstallationWaitsForItAndSaysSo) {
    Create();
    ToSettingsPage(false);
    // A first run that fails at once, so that Retry starts the installation alone.
    std::ofstream(std::filesystem::u8path(Temp / "file")) << "x";
    Type(*Form->Edit_InstallDir, Temp / "file\\vorlume");
    Click(*Form->Button_Settings_Continue);
    // Confirms the starting point: if the button did not say Retry, the click below would be an
    // ordinary Continue and start no installation.
    ASSERT_EQ(Form->Button_Installation_Continue->Caption(), T("INSTALLATION_RETRY"));
    Form->Settings()->InstallPath = Dir() + "\\";
    HWND window = static_cast<HWND>(Form->Handle());
    PostMessageW(window, WM_CLOSE, 0, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);  // said once only
    Click(*Form->Button_Installation_Continue);

    std::vector<std::string> lines = InstalledLines();
    // The close requests are handled after the save line has appeared and before the first
    // package, so the notice stands at index 1. The list then has nine lines instead of eight, and
    // the second request adds none.
    lines.insert(lines.begin() + 1, T("INSTALLATION_CLOSEWAIT"));
    EXPECT_EQ(Lines(*Form->ListBox_Installation), lines);
    EXPECT_TRUE(Form->Settings()->Updater->InstallSucceeded);
    EXPECT_TRUE(Exists(Dir() + "\\installstate.dat"));
    // Closing is put off, not dropped: the run finishes, its files are there, and then the window
    // goes.
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(Errors, "");
}

namespace {
// The demonstration server's data: the program files one version newer than
// the carried ones, the other packages as carried, the page texts.
class OnlineWizard : public TWizardTest {
protected:
    OnlineWizard() {
        // The macro is a string literal, so the compiler joins it with the relative path that
        // follows.
        const std::filesystem::path demo = std::filesystem::u8path(VORLUME_TEST_FIXTURES "/../../deploy/update-server");
        const std::filesystem::path data = std::filesystem::u8path(ServerData.Path());
        // Without further options copy takes the files directly inside the directory and creates
        // the target. Subdirectories would need the recursive option.
        std::filesystem::copy(demo / "lists", data / "lists");
        std::filesystem::copy(demo / "rtf", data / "rtf");
        std::filesystem::create_directories(data / "packages");
        // The package served is the one embedded in the test program, so its contents are a
        // genuine package although the server's list gives it a newer version.
        TResourceStream package("PACKAGE_5100", "DAT");
        std::string bytes(static_cast<size_t>(package.GetSize()), '\0');
        package.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Binary mode keeps line-feed bytes unchanged. The temporary stream is closed at the end
        // of the statement, so the file is complete before the server starts.
        std::ofstream(data / "packages" / "5100.dat", std::ios::binary) << bytes;
        Server = std::make_unique<TUpdateServerProcess>(ServerData.Path());
    }

    // The server address is set before any step that connects. The box starts unticked because the
    // test program carries packages, so one click turns online mode on, and the changed page title
    // confirms it.
    void CreateOnline() {
        Create();
        Form->UpdateServerUrl = Server->Url();
        Click(*Form->CheckBox_OnlineUpdates);
        ASSERT_EQ(Form->TabSheet_Download->Caption(), T("TABSHEET_DOWNLOAD"));
    }
    // The program files come from the server, the other four packages from the program. So the
    // first loading line is dropped and a download line follows the remaining four; with the
    // closing line that makes six.
    std::vector<std::string> DownloadLines() const {
        std::vector<std::string> lines = PackageLines("RESOURCE_LOADING");
        lines.erase(lines.begin());
        lines.push_back(Formatted(*Form->Language(), "DOWNLOAD_LOADING", kPackageNames[0]));
        lines.push_back(T("DOWNLOAD_FINISHED"));
        return lines;
    }

    // Declared before Server on purpose: members are destroyed in reverse order, so the server
    // process ends before the directory it reads from goes away.
    TTempDirectory ServerData;
    std::unique_ptr<TUpdateServerProcess> Server;
};
}  // namespace

TEST_F(OnlineWizard, SequenceTestsSilentlyFromTheLanguagePageAndAloudFromTheTestButton) {
    CreateOnline();
    Click(*Form->CheckBox_UseProxy);  // without a proxy server the test connects directly
    Type(*Form->Edit_ProxyPort, "no port");
    EXPECT_EQ(Form->Settings()->ProxyPort, 3128);
    {
        // Expected to stay unused. It is there so that an unwanted message box would be answered
        // and reported by Seen, instead of holding up the test.
        TDialogAnswer none(IDOK);
        // The progress window is already gone when the click returns, so its rectangle has to be
        // recorded as it is destroyed.
        TDestroyedWindows windows(static_cast<HWND>(Form->Handle()));
        ASSERT_TRUE(windows.Hooked());
        Click(*Form->Button_Language_Continue);
        EXPECT_FALSE(none.Seen);  // no message box from the language page
        EXPECT_EQ(Shown(), Form->TabSheet_Connection);
        EXPECT_EQ(Form->Page(), TWizardPage::Connection);
        EXPECT_EQ(Form->Settings()->ConnectionState, TConnectionState::Direct);
        // The test clears the proxy box because no proxy server was named, and writes the port in
        // force back over the unusable text in the edit.
        EXPECT_FALSE(Form->CheckBox_UseProxy->Checked());
        EXPECT_EQ(Form->Edit_ProxyPort->Text(), "3128");
        EXPECT_EQ(Form->Label_ConnectionDetection->Caption(), T("CONNECTION_DIRECT"));
        EXPECT_TRUE(Form->Button_Connection_Continue->Enabled());

        // The progress window was shown 250 pixels wide, centred over the wizard.
        RECT wizard;
        GetWindowRect(static_cast<HWND>(Form->Handle()), &wizard);
        // Exactly one window, and front() needs at least that one.
        ASSERT_EQ(windows.Seen.size(), 1u);
        const RECT progress = windows.Seen.front();
        EXPECT_EQ(progress.right - progress.left, 250);
        // Half of the spare space goes to each side. A wizard from 100 to 900 is 800 wide, so the
        // progress window would start at 100 + (800 - 250) / 2 = 375. Its height is not fixed, so
        // the vertical check uses the measured one.
        EXPECT_EQ(progress.left, wizard.left + (wizard.right - wizard.left - 250) / 2);
        EXPECT_EQ(progress.top, wizard.top + (wizard.bottom - wizard.top - (progress.bottom - progress.top)) / 2);
    }
    {
        TDialogAnswer result(IDOK);
        Click(*Form->Button_TestConnection);
        EXPECT_TRUE(result.Seen);
        EXPECT_EQ(result.Text, T("CONNECTION_DIRECT"));
        EXPECT_EQ(result.Owner, static_cast<HWND>(Form->Handle()));  // not the progress window
        EXPECT_EQ(Shown(), Form->TabSheet_Connection);
    }
    Click(*Form->Button_Connection_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Welcome);
    EXPECT_NE(Form->RichEdit_WelcomeText->Text(), T("WELCOME_LOADINGERROR"));
    EXPECT_FALSE(Form->Button_Welcome_Continue->Enabled());
    Click(*Form->Button_Welcome_Continue);  // the terms are not accepted yet
    EXPECT_EQ(Shown(), Form->TabSheet_Welcome);
    Click(*Form->Button_Welcome_Back);
    EXPECT_EQ(Shown(), Form->TabSheet_Connection);
    // Passes the connection page again, so the test is repeated and must succeed a second time
    // before the download.
    ToSettingsPage(true);

    Click(*Form->Button_Settings_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Download);
    EXPECT_EQ(Lines(*Form->ListBox_Download), DownloadLines());
    EXPECT_EQ(Form->Button_Download_Continue->Caption(), T("GLOBAL_CONTINUE"));
    EXPECT_EQ(Form->ListBox_Installation->Count(), 0);  // online mode waits for the click
    Click(*Form->Button_Download_Continue);
    EXPECT_EQ(Lines(*Form->ListBox_Installation), InstalledLines());
    Click(*Form->Button_Installation_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Finalization);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"TabSheet_Language", "TabSheet_Connection", "TabSheet_Welcome",
                                                 "TabSheet_Settings", "TabSheet_Download", "TabSheet_Installation",
                                                 "TabSheet_Finalization"}));
    EXPECT_EQ(Errors, "");
}

TEST_F(OnlineWizard, FailedTestIsReportedAndKeepsTheWizardOnTheConnectionPage) {
    CreateOnline();
    // Makes the server answer update requests with status 500 until "clear" is sent. It is set
    // before the click, because leaving the language page already runs the test.
    Server->Control("fault?name=status&code=500&path=update");
    Click(*Form->Button_Language_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Connection);  // whatever the result
    EXPECT_EQ(Form->Settings()->ConnectionState, TConnectionState::Failed);
    ASSERT_FALSE(Form->Settings()->ErrorText.empty());
    // The label adds the reason in brackets, while the message box further down shows just the
    // plain failure text.
    EXPECT_EQ(Form->Label_ConnectionDetection->Caption(),
              T("CONNECTION_FAILED") + " (" + Form->Settings()->ErrorText + ")");
    EXPECT_FALSE(Form->Button_Connection_Continue->Enabled());
    Click(*Form->Button_Connection_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Connection);
    {
        TDialogAnswer result(IDOK);
        Click(*Form->Button_TestConnection);
        EXPECT_EQ(result.Text, T("CONNECTION_FAILED"));
    }

    Server->Control("clear");
    // Nobody presses the test button after the fault is cleared, yet the label then says direct:
    // Continue tests the connection itself before it moves on.
    Click(*Form->Button_Connection_Continue);
    EXPECT_EQ(Shown(), Form->TabSheet_Welcome);
    EXPECT_EQ(Form->Label_ConnectionDetection->Caption(), T("CONNECTION_DIRECT"));
    Click(*Form->Button_Welcome_Back);
    Click(*Form->Button_Connection_Back);
    EXPECT_EQ(Shown(), Form->TabSheet_Language);
}

TEST_F(OnlineWizard, FailedDownloadTurnsContinueIntoRetryWhichTestsTheConnectionAgain) {
    // The page reached by Retry depends on the new connection test: success leads on to the
    // welcome page, failure stops at the connection page.
    const struct {
        bool ServerAnswersOnRetry;
        const char* Page;
    } cases[] = {{true, "TabSheet_Welcome"}, {false, "TabSheet_Connection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        // The second case ends with a fault still set on the server, so each pass starts by
        // clearing, whatever the order of the cases.
        Server->Control("clear");
        CreateOnline();
        ToSettingsPage(true);
        // Set after the walk to the settings page, so the connection test has passed and the
        // download is the first step to fail.
        Server->Control("fault?name=status&code=500&path=download");
        Click(*Form->Button_Settings_Continue);
        const std::vector<std::string> lines = Lines(*Form->ListBox_Download);
        // Guards the index below: size() - 2 would wrap around for a shorter list.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], T("DOWNLOAD_FAILED"));
        EXPECT_EQ(Form->Button_Download_Continue->Caption(), T("DOWNLOAD_RETRY"));
        EXPECT_TRUE(Form->Button_Download_Continue->Enabled());

        Server->Control("clear");
        // The download fault is cleared in both cases. In the second one the update requests fail
        // instead, so the retry is stopped by the connection test and not by the download.
        if (!c.ServerAnswersOnRetry) Server->Control("fault?name=status&code=500&path=update");
        Click(*Form->Button_Download_Continue);
        EXPECT_EQ(Shown()->Name, c.Page);
        EXPECT_EQ(Form->ListBox_Installation->Count(), 0);
        if (c.ServerAnswersOnRetry) {
            // Through the welcome and settings pages the download is repeated.
            FromWelcomeToSettingsPage();
            Click(*Form->Button_Settings_Continue);
            // The full comparison shows that the repeated download starts with an empty list and
            // keeps no line of the failed run.
            EXPECT_EQ(Lines(*Form->ListBox_Download), DownloadLines());
        }
        Form.reset();
    }
}
