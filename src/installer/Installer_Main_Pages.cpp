// The wizard's pages: navigation in both modes, the connection test, the
// installation scope and directory, and the texts of the welcome and
// finalization pages.
#include "installer/Installer_Main.h"
#include "installer/Installer_Main_Busy.h"

#include "installer/Installer_Constants.h"
#include "installer/form_Progress.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Files.h"
#include "platform/ShellOpen.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "gui/Dialogs.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_VorlumeSettings.h"

namespace {
bool Connected(const TVorlumeInstallerSettings& settings) {
    return settings.ConnectionState == TConnectionState::Direct ||
           settings.ConnectionState == TConnectionState::Proxy;
}

// The text key that tells the user a connection state, none for the states
// that are not a test's result.
const char* ConnectionKey(TConnectionState state) {
    switch (state) {
    case TConnectionState::Direct: return "CONNECTION_DIRECT";
    case TConnectionState::Proxy: return "CONNECTION_PROXY";
    case TConnectionState::Failed: return "CONNECTION_FAILED";
    case TConnectionState::None:
    case TConnectionState::Embedded: break;
    }
    return nullptr;
}
}  // namespace

void TInstallerForm::FormCloseQuery(TObject*, TCloseAction& action) {
    if (!Busy()) return;
    // An installation is finished before the window goes; the list says so once.
    if (FInstalling && !FCloseRequested) {
        const std::string line = Text("INSTALLATION_CLOSEWAIT");
        if (!line.empty()) ListBox_Installation->Add(line);
    }
    FCloseRequested = true;
    action = TCloseAction::caNone;
}

void TInstallerForm::ListView_LanguageClick(TObject*) {
    if (Busy()) return;
    const int index = ListView_Language->ItemIndex();
    if (index < 0 || index >= FLanguageHandler->Count()) return;
    FLanguage = FLanguageHandler->Items(index);
    FSettings->LanguageId = FLanguage->Id;
    ApplyLanguage();
}

void TInstallerForm::CheckBox_OnlineUpdatesClick(TObject*) {
    if (!FLanguage) return;  // without a language the design-time caption stays
    TabSheet_Download->SetCaption(Text(CheckBox_OnlineUpdates->Checked() ? "TABSHEET_DOWNLOAD" : "TABSHEET_CHECK"));
}

void TInstallerForm::Button_Language_ContinueClick(TObject*) {
    if (Busy()) return;
    if (CheckBox_OnlineUpdates->Checked()) {
        TestConnection(Button_Language_Continue);
        ShowPage(TWizardPage::Connection);
    } else {
        {
            TBusyGuard busy(*this);
            FSettings->PrepareOffline();
        }
        Button_Welcome_Continue->SetEnabled(CheckBox_TermsOfUsage->Checked());
        ShowPage(TWizardPage::Welcome);
    }
}

void TInstallerForm::CheckBox_UseProxyClick(TObject*) { FSettings->UseProxy = CheckBox_UseProxy->Checked(); }
void TInstallerForm::Edit_ProxyServerChange(TObject*) { FSettings->ProxyServer = Edit_ProxyServer->Text(); }
void TInstallerForm::Edit_ProxyUserChange(TObject*) { FSettings->ProxyUser = Edit_ProxyUser->Text(); }
void TInstallerForm::Edit_ProxyPasswordChange(TObject*) { FSettings->ProxyPassword = Edit_ProxyPassword->Text(); }

void TInstallerForm::Edit_ProxyPortChange(TObject*) {
    int32_t port = 0;
    FSettings->ProxyPort = TryDecimalToInt(Edit_ProxyPort->Text(), port) ? port : 3128;
}

void TInstallerForm::ShowProxySettings() {
    // The edit handlers write back into the settings, so the values are taken first.
    const std::string server = FSettings->ProxyServer, user = FSettings->ProxyUser,
                      password = FSettings->ProxyPassword;
    const int32_t port = FSettings->ProxyPort;
    Edit_ProxyServer->SetText(server);
    Edit_ProxyPort->SetText(IntToStr(port));
    Edit_ProxyUser->SetText(user);
    Edit_ProxyPassword->SetText(password);
}

void TInstallerForm::Button_TestConnectionClick(TObject* Sender) {
    if (Busy()) return;
    TestConnection(Sender);
}

void TInstallerForm::TestConnection(TObject* sender) {
    TBusyGuard busy(*this);
    ShowProxySettings();
    if (Edit_ProxyServer->Text().empty()) {
        CheckBox_UseProxy->SetChecked(false);
        FSettings->UseProxy = false;
    } else {
        CheckBox_UseProxy->SetChecked(FSettings->UseProxy);
    }

    TFormPtr<TProgressForm> progress = CreateForm<TProgressForm>();
    progress->SetWidth(250);
    progress->SetLeft(Left() + (Width() - 250) / 2);
    progress->SetTop(Top() + (Height() - progress->Height()) / 2);
    progress->Show();
    progress->SetProgress(0, Text("CONNECTION_MESSAGE"));

    FSettings->TestConnection(UpdateServerUrl);

    if (sender == Button_TestConnection) {
        const char* key = ConnectionKey(FSettings->ConnectionState);
        const std::string message = key ? Text(key) : std::string();
        // Owned by the wizard, not by the progress window that is active now.
        if (!message.empty()) MessageDlg(message, TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK, this);
    }
    UpdateConnectionLabel();
    progress.reset();
    Button_Connection_Continue->SetEnabled(Connected(*FSettings));
}

void TInstallerForm::UpdateConnectionLabel() {
    const char* key = ConnectionKey(FSettings->ConnectionState);
    std::string caption = key ? Text(key) : std::string();
    if (!FSettings->ErrorText.empty()) caption += " (" + FSettings->ErrorText + ")";
    Label_ConnectionDetection->SetCaption(caption);
}

void TInstallerForm::Button_Connection_BackClick(TObject*) {
    if (Busy()) return;
    ShowPage(TWizardPage::Language);
}

void TInstallerForm::Button_Connection_ContinueClick(TObject*) {
    if (Busy()) return;
    ContinueFromConnection();
}

void TInstallerForm::ContinueFromConnection() {
    TestConnection(nullptr);
    if (!Connected(*FSettings)) return;
    Button_Welcome_Continue->SetEnabled(CheckBox_TermsOfUsage->Checked());
    ShowPage(TWizardPage::Welcome);
}

void TInstallerForm::CheckBox_TermsOfUsageClick(TObject*) {
    Button_Welcome_Continue->SetEnabled(CheckBox_TermsOfUsage->Checked());
}

void TInstallerForm::Button_Welcome_BackClick(TObject*) {
    if (Busy()) return;
    ShowPage(CheckBox_OnlineUpdates->Checked() ? TWizardPage::Connection : TWizardPage::Language);
}

void TInstallerForm::Button_Welcome_ContinueClick(TObject*) {
    if (Busy() || !CheckBox_TermsOfUsage->Checked()) return;
    ShowPage(TWizardPage::Settings);
}

void TInstallerForm::RadioButton_InstallAllUsersClick(TObject*) {
    const bool allUsers = RadioButton_InstallAllUsers->Checked();
    FSettings->PerUser = !allUsers;
    const std::string perUserDefault = IncludeTrailingPathDelimiter(FSettings->AppDataFolder()) + InstallerConstants.InstallDir;
    const std::string allUsersDefault =
        IncludeTrailingPathDelimiter(FSettings->ProgramFilesFolder()) + InstallerConstants.InstallDir;
    const std::string& oldDefault = allUsers ? perUserDefault : allUsersDefault;
    const std::string& newDefault = allUsers ? allUsersDefault : perUserDefault;
    const std::string current = Edit_InstallDir->Text();
    // A directory the user typed or chose is kept.
    if (current.empty() || ExcludeTrailingPathDelimiter(current) == oldDefault) Edit_InstallDir->SetText(newDefault);
}

std::string TInstallerForm::InstallDirDialogStart(const std::string& installDir) {
    // The parent: the product sub-folder is appended again to the chosen folder.
    std::string start = ExcludeTrailingPathDelimiter(installDir);
    const size_t cut = start.find_last_of("\\/");
    if (cut != std::string::npos) start.erase(cut);
    return IncludeTrailingPathDelimiter(start);
}

void TInstallerForm::Button_ChooseInstallDirClick(TObject*) {
    if (Busy()) return;
    TSelectDirectoryDialog dialog;
    dialog.Title = Text("SETTINGS_DIALOGCAPTION");
    dialog.InitialDir = InstallDirDialogStart(Edit_InstallDir->Text());
    dialog.Options = ofCreatePrompt | ofShareAware;
    if (dialog.Execute()) Edit_InstallDir->SetText(IncludeTrailingPathDelimiter(dialog.FileName) + InstallerConstants.InstallDir);
}

void TInstallerForm::Button_Settings_BackClick(TObject*) {
    if (Busy()) return;
    Button_Welcome_Continue->SetEnabled(CheckBox_TermsOfUsage->Checked());
    ShowPage(TWizardPage::Welcome);
}

void TInstallerForm::Button_Download_BackClick(TObject*) {
    if (Busy()) return;
    ShowPage(TWizardPage::Settings);
}

void TInstallerForm::Button_Installation_BackClick(TObject*) {
    if (Busy()) return;
    ShowPage(TWizardPage::Download);
}

void TInstallerForm::LoadPageTexts() {
    if (!FSettings || !FSettings->Updater || !FLanguage) return;
    struct TPageText {
        TRichMemo* Memo;
        int32_t TextId;
        const char* ErrorKey;
    };
    const TPageText texts[] = {
        {RichEdit_WelcomeText, InstallerConstants.TermsTextId, "WELCOME_LOADINGERROR"},
        {RichEdit_Finalization, InstallerConstants.FinalizationTextId, "FINALIZATION_LOADINGERROR"},
    };
    // Each text fails on its own into its page's loading-error text.
    for (const TPageText& text : texts) {
        try {
            TMemoryStream stream;
            FSettings->Updater->GetRtfText(stream, text.TextId, FLanguage->Id + 1);
            stream.SetPosition(0);
            text.Memo->Clear();
            text.Memo->LoadRichText(stream);
        } catch (const std::exception&) {
            text.Memo->SetText(Text(text.ErrorKey));
        }
    }
}

void TInstallerForm::Button_VisitWebPageClick(TObject*) {
    if (FLanguage) ShellOpen(FLanguage->Url);
}

void TInstallerForm::Button_ExitClick(TObject*) { Close(); }
