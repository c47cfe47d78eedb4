// The two runs of the wizard: obtaining the packages (download or check) and
// installing them, with their progress, their list lines and Retry.
#include "installer/Installer_Main.h"
#include "installer/Installer_Main_Busy.h"

#include "packages/Unit_Customization.h"
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_VorlumeSettings.h"

void TInstallerForm::Button_Settings_ContinueClick(TObject*) {
    if (Busy()) return;
    const std::string dir = Edit_InstallDir->Text();
    // Without a directory nothing is downloaded or written: the page says so
    // and stays.
    if (Trim(dir).empty()) {
        MessageDlg(Text("SETTINGS_NODIRECTORY"), TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        return;
    }
    FSettings->InstallPath = IncludeTrailingPathDelimiter(dir);
    FSettings->CreateStartMenu = CheckBox_StartMenu->Checked();
    FSettings->LinkSTLFiles = CheckBox_LinkSTLs->Checked();
    const TConnectionState state = FSettings->ConnectionState;
    if (state == TConnectionState::None || state == TConnectionState::Failed) return;
    TBusyGuard busy(*this);
    StartDownload();
    // Carried packages are installed as soon as they are checked, unless the
    // window was closed meanwhile: then the program ends after the check.
    if (state == TConnectionState::Embedded && !FCloseRequested) StartInstallation();
}

void TInstallerForm::StartDownload() {
    TBusyGuard busy(*this);
    ShowPage(TWizardPage::Download);
    ListBox_Download->Clear();
    if (FSettings->Updater) {
        FSettings->Updater->ObtainPackages(
            [this](int32_t percent, const std::string& message) { DownloadProgress(percent, message); }, FLanguage);
        UpdateDownloadButton();
    }
}

void TInstallerForm::Button_Download_ContinueClick(TObject*) {
    if (Busy()) return;
    StartInstallation();
}

void TInstallerForm::StartInstallation() {
    TVorlumeUpdater* updater = FSettings->Updater.get();
    if (!updater) return;
    if (!updater->ObtainSucceeded) {
        if (CheckBox_OnlineUpdates->Checked()) {
            // Back through the connection test to the welcome page.
            ShowPage(TWizardPage::Connection);
            ContinueFromConnection();
        } else {
            ShowPage(TWizardPage::Language);
        }
        return;
    }

    TBusyGuard busy(*this);
    FInstalling = true;
    ShowPage(TWizardPage::Installation);
    ListBox_Installation->Clear();
    const bool installed = InstallAll(*updater);
    FInstalling = false;
    if (installed) InstallProgress(100, Text("INSTALLATION_FINISHED"));
    UpdateInstallButton();
}

bool TInstallerForm::InstallAll(TVorlumeUpdater& updater) {
    const std::string dir = FSettings->InstallPath;
    const TInstallProgressEvent progress = [this](int32_t percent, const std::string& message) {
        InstallProgress(percent, message);
    };
    // Every change is recorded, so a failed run leaves the machine as it was.
    const TInstallRecord before = updater.SaveInstallRecord();
    TUndoJournal journal;
    bool ok = FSettings->Save(progress, FLanguage, &journal);
    if (ok) {
        if (FLanguageHandler->CopyToDirectory(dir, &journal)) updater.AddAdditionalFile(dir + "language.dat");
        if (Customization.CopyToDirectory(dir, &journal)) updater.AddAdditionalFile(dir + "custom.dat");
        updater.InstallPackages(dir, progress, FLanguage, &journal);
        ok = updater.InstallSucceeded;
    }
    if (ok) {
        InstallProgress(100, Text("INSTALLATION_REGISTERING"));
        FSettings->RegisterShellIntegration(FLanguage, &journal, progress);
        try {
            updater.SaveInstallState(dir + "installstate.dat", &journal);
        } catch (const std::exception& e) {
            InstallProgress(100, Text("INSTALLATION_FAILED"));
            InstallProgress(100, e.what());
            ok = false;
        }
    }
    if (ok) {
        journal.Commit();
        return true;
    }
    updater.InstallSucceeded = false;
    updater.RestoreInstallRecord(before);
    if (journal.Rollback()) {
        InstallProgress(100, Text("INSTALLATION_RESTORED"));
    } else {
        InstallProgress(100, Text("INSTALLATION_NOTRESTORED"));
        for (const std::string& problem : journal.Problems()) InstallProgress(100, problem);
    }
    return false;
}

void TInstallerForm::Button_Installation_ContinueClick(TObject*) {
    if (Busy() || !FSettings->Updater) return;
    if (FSettings->Updater->InstallSucceeded) {
        ShowPage(TWizardPage::Finalization);
    } else {
        // The packages are still ready: the run repeats from the settings save.
        ShowPage(TWizardPage::Download);
        StartInstallation();
    }
}

void TInstallerForm::UpdateDownloadButton() {
    const TVorlumeUpdater* updater = FSettings->Updater.get();
    Button_Download_Continue->SetCaption(Text(!updater || updater->ObtainSucceeded ? "GLOBAL_CONTINUE" : "DOWNLOAD_RETRY"));
    Button_Download_Continue->SetEnabled(updater != nullptr);
}

void TInstallerForm::UpdateInstallButton() {
    const TVorlumeUpdater* updater = FSettings->Updater.get();
    Button_Installation_Continue->SetCaption(
        Text(!updater || updater->InstallSucceeded ? "GLOBAL_CONTINUE" : "INSTALLATION_RETRY"));
    Button_Installation_Continue->SetEnabled(updater != nullptr);
}

void TInstallerForm::DownloadProgress(int32_t percent, const std::string& message) {
    ShowProgress(*ProgressBar_Download, *ListBox_Download, percent, message);
}

void TInstallerForm::InstallProgress(int32_t percent, const std::string& message) {
    ShowProgress(*ProgressBar_Installation, *ListBox_Installation, percent, message);
}

void TInstallerForm::ShowProgress(TProgressBar& bar, TListBox& list, int32_t percent, const std::string& message) {
    bar.SetPosition(percent);
    if (!message.empty()) {
        list.Add(message);
        list.Repaint();
    }
    // Keeps the window painted and responsive during the long steps.
    TApplication::ProcessMessages();
}
