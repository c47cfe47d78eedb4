// The wizard window: its controls (built from the TInstallerForm layout),
// the seven wizard pages and the switching between them.
#pragma once

#include "BuildSettings.h"
#include "gui/Bevel.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Edit.h"
#include "gui/Form.h"
#include "gui/FormLayout.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListView.h"
#include "gui/PageControl.h"
#include "gui/PaintBox.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"
#include "gui/RichMemo.h"

#include <cstdint>
#include <memory>
#include <string>

class TInstallerLanguage;
class TInstallerLanguageHandler;
class TModuleIconList;
class TPNGWrapper;
class TVorlumeInstallerSettings;
class TVorlumeUpdater;

// The wizard pages, numbered as their entries in TInstallerForm::Pages.
enum class TWizardPage : uint8_t {
    Language = 0,
    Welcome = 1,
    Settings = 2,
    Connection = 3,
    Download = 4,  // the check page in embedded mode
    Installation = 5,
    Finalization = 6,
};

class TInstallerForm : public TForm {
public:
    TInstallerForm();
    ~TInstallerForm() override;
    const char* ClassName() const override { return "TInstallerForm"; }
    static const TFormBindings& Bindings();

    // Wizard pages, by index.
    struct TPageEntry {
        TTabSheet* TInstallerForm::*Sheet;
        const char* CaptionKey;  // the download page uses "TABSHEET_CHECK" in embedded mode
    };
    static constexpr int PageCount = 7;
    static const TPageEntry Pages[PageCount];

    // Shows one wizard page; a number without a page shows nothing.
    void ShowPage(TWizardPage page);
    // The texts of the welcome and finalization pages.
    virtual void LoadPageTexts();
    // The current page: the page control's active sheet, however it got
    // there (a handler, a run, or the user's click on a shown tab).
    TWizardPage Page() const;

    TPanel* Panel_Header = nullptr;
    TPaintBox* PaintBox = nullptr;
    TBevel* Bevel_Header = nullptr;
    TLabel* Label_Header = nullptr;
    TPageControl* PageControl = nullptr;

    TTabSheet* TabSheet_Language = nullptr;
    TListView* ListView_Language = nullptr;
    TCheckBox* CheckBox_OnlineUpdates = nullptr;
    TButton* Button_Language_Continue = nullptr;

    TTabSheet* TabSheet_Connection = nullptr;
    TLabel* Label_ConnectionDetection = nullptr;
    TCheckBox* CheckBox_UseProxy = nullptr;
    TLabel* Label_ProxyServer = nullptr;
    TEdit* Edit_ProxyServer = nullptr;
    TLabel* Label_ProxyPort = nullptr;
    TEdit* Edit_ProxyPort = nullptr;
    TLabel* Label_ProxyUser = nullptr;
    TEdit* Edit_ProxyUser = nullptr;
    TLabel* Label_ProxyPassword = nullptr;
    TEdit* Edit_ProxyPassword = nullptr;
    TButton* Button_TestConnection = nullptr;
    TButton* Button_Connection_Back = nullptr;
    TButton* Button_Connection_Continue = nullptr;

    TTabSheet* TabSheet_Welcome = nullptr;
    TRichMemo* RichEdit_WelcomeText = nullptr;
    TCheckBox* CheckBox_TermsOfUsage = nullptr;
    TButton* Button_Welcome_Back = nullptr;
    TButton* Button_Welcome_Continue = nullptr;

    TTabSheet* TabSheet_Settings = nullptr;
    TPanel* Panel_InstallType = nullptr;
    TLabel* Label_UserDetection = nullptr;
    TRadioButton* RadioButton_InstallAsUser = nullptr;
    TRadioButton* RadioButton_InstallAllUsers = nullptr;
    TPanel* Panel_InstallDir = nullptr;
    TLabel* Label_InstallDir = nullptr;
    TEdit* Edit_InstallDir = nullptr;
    TButton* Button_ChooseInstallDir = nullptr;
    TPanel* Panel_StartMenu = nullptr;
    TCheckBox* CheckBox_StartMenu = nullptr;
    TCheckBox* CheckBox_LinkSTLs = nullptr;
    TButton* Button_Settings_Back = nullptr;
    TButton* Button_Settings_Continue = nullptr;

    TTabSheet* TabSheet_Download = nullptr;
    TLabel* Label_Download_Progress = nullptr;
    TProgressBar* ProgressBar_Download = nullptr;
    TListBox* ListBox_Download = nullptr;
    TButton* Button_Download_Back = nullptr;
    TButton* Button_Download_Continue = nullptr;

    TTabSheet* TabSheet_Installation = nullptr;
    TLabel* Label_Installation_Progress = nullptr;
    TProgressBar* ProgressBar_Installation = nullptr;
    TListBox* ListBox_Installation = nullptr;
    TButton* Button_Installation_Back = nullptr;
    TButton* Button_Installation_Continue = nullptr;

    TTabSheet* TabSheet_Finalization = nullptr;
    TRichMemo* RichEdit_Finalization = nullptr;
    TButton* Button_VisitWebPage = nullptr;
    TButton* Button_Exit = nullptr;

    // Event handlers, bound by name from the layout.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void PaintBoxPaint(TObject* Sender);
    void ListView_LanguageClick(TObject* Sender);
    void CheckBox_OnlineUpdatesClick(TObject* Sender);
    void Button_Language_ContinueClick(TObject* Sender);
    void CheckBox_UseProxyClick(TObject* Sender);
    void Edit_ProxyServerChange(TObject* Sender);
    void Edit_ProxyPortChange(TObject* Sender);
    void Edit_ProxyUserChange(TObject* Sender);
    void Edit_ProxyPasswordChange(TObject* Sender);
    void Button_TestConnectionClick(TObject* Sender);
    void Button_Connection_BackClick(TObject* Sender);
    void Button_Connection_ContinueClick(TObject* Sender);
    void CheckBox_TermsOfUsageClick(TObject* Sender);
    void Button_Welcome_BackClick(TObject* Sender);
    void Button_Welcome_ContinueClick(TObject* Sender);
    void RadioButton_InstallAllUsersClick(TObject* Sender);
    void Button_ChooseInstallDirClick(TObject* Sender);
    void Button_Settings_BackClick(TObject* Sender);
    void Button_Settings_ContinueClick(TObject* Sender);
    void Button_Download_BackClick(TObject* Sender);
    void Button_Download_ContinueClick(TObject* Sender);
    void Button_Installation_BackClick(TObject* Sender);
    void Button_Installation_ContinueClick(TObject* Sender);
    void Button_VisitWebPageClick(TObject* Sender);
    void Button_ExitClick(TObject* Sender);

    // Every caption in the current language, and the language list.
    void ApplyLanguage();
    // The connection page's result line, from the connection state.
    void UpdateConnectionLabel();
    // Continue or Retry on the download and installation pages.
    void UpdateDownloadButton();
    void UpdateInstallButton();
    // Progress of the runs: bar, list line (unless empty), then pending messages.
    void DownloadProgress(int32_t percent, const std::string& message);
    void InstallProgress(int32_t percent, const std::string& message);

    TVorlumeInstallerSettings* Settings() const { return FSettings.get(); }
    TInstallerLanguageHandler& LanguageHandler() const { return *FLanguageHandler; }
    TInstallerLanguage* Language() const { return FLanguage; }
    bool Embedded() const { return FEmbedded; }
    // The folder the directory dialog starts in for an installation directory.
    static std::string InstallDirDialogStart(const std::string& installDir);
    // Scheme and host of the update server the connection test asks.
    std::string UpdateServerUrl = BuildSettings::UpdateServerUrl;
    // True while the connection test or a run is in progress.
    bool Busy() const { return FBusyDepth > 0; }

protected:
    // The settings object of this wizard and whether the program carries its
    // package list; a test derives the form to stand in for another user or
    // another build.
    virtual std::unique_ptr<TVorlumeInstallerSettings> CreateSettings() const;
    virtual bool CarriesPackageList() const;

private:
    class TBusyGuard;
    // The language's text of the key; empty without a language.
    std::string Text(const std::string& key) const;
    // The proxy fields of the settings into the connection page's edits.
    void ShowProxySettings();
    void TestConnection(TObject* sender);
    void StartDownload();
    void StartInstallation();
    // The installation run's steps as one undoable change; false when it failed
    // and was undone.
    bool InstallAll(TVorlumeUpdater& updater);
    void ContinueFromConnection();
    void ShowProgress(TProgressBar& bar, TListBox& list, int32_t percent, const std::string& message);
    void FormCloseQuery(TObject* sender, TCloseAction& action);

    std::unique_ptr<TModuleIconList> FIconList;             // the language flags
    std::unique_ptr<TInstallerLanguageHandler> FLanguageHandler;  // the language catalogue
    TInstallerLanguage* FLanguage = nullptr;                // an entry of the catalogue
    std::unique_ptr<TVorlumeInstallerSettings> FSettings;
    bool FEmbedded = false;                                 // the program carries its packages
    std::unique_ptr<TPNGWrapper> FHeaderImage;              // the built-in header logo, or none
    int FBusyDepth = 0;                                     // nesting of connection tests and runs
    bool FCloseRequested = false;                           // the window was closed during a run
    bool FInstalling = false;                               // the installation run is in progress
};
