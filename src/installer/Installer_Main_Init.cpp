// The wizard window's start: what it loads while it is created, what it frees,
// the captions in the selected language and the header logo.
#include "installer/Installer_Main.h"

#include "installer/Installer_Constants.h"
#include "packages/Unit_Customization.h"
#include "packages/Unit_PNGWrapper.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_VorlumeSettings.h"
#include "settings/Unit_ModuleIconList.h"

TInstallerForm::~TInstallerForm() {
    // The list view only borrows the flags' image list.
    if (ListView_Language) ListView_Language->SetSmallImages(nullptr);
    FLanguageHandler.reset();
    FIconList.reset();
}

std::string TInstallerForm::Text(const std::string& key) const {
    return FLanguage ? FLanguage->GetString(key) : std::string();
}

void TInstallerForm::FormCreate(TObject*) {
    OnClose = [this](TObject* sender, TCloseAction& action) { FormCloseQuery(sender, action); };

    if (ResourceExists("INSTALLER", "PNG")) {
        FHeaderImage = std::make_unique<TPNGWrapper>();
        FHeaderImage->LoadFromResource("INSTALLER");
    }
    // The customer's texts must be there before the languages take them over.
    Customization.LoadFromResources();
    FLanguageHandler->Load();
    FSettings = CreateSettings();
    try {
        FSettings->LanguageId = FLanguageHandler->DetectSystemLanguage();
        FSettings->Load();
        FSettings->LoadInstallOptions();
    } catch (const std::exception&) {
        // No usable earlier installation: the defaults stay.
    }

    for (int32_t i = 0; i < FLanguageHandler->Count(); ++i) {
        TInstallerLanguage& language = *FLanguageHandler->Items(i);
        if (language.Flag) FIconList->Add(LowerCase("language_" + language.Suffix), *language.Flag);
    }
    ListView_Language->SetSmallImages(&FIconList->Images());
    ListView_Language->SetReadOnly(true);
    ListView_Language->SetRowSelect(true);

    FEmbedded = CarriesPackageList();
    FLanguage = FLanguageHandler->FindById(FSettings->LanguageId);
    // An unknown stored id shows the first language, which is then the one saved.
    if (FLanguage) FSettings->LanguageId = FLanguage->Id;
    ApplyLanguage();

    // Without carried packages they always come from the update server.
    CheckBox_OnlineUpdates->SetVisible(FEmbedded);
    CheckBox_OnlineUpdates->SetChecked(!FEmbedded);
    CheckBox_OnlineUpdatesClick(CheckBox_OnlineUpdates);

    ShowPage(TWizardPage::Language);
    for (int page = 1; page < PageCount; ++page) (this->*Pages[page].Sheet)->SetTabVisible(false);
    TabSheet_Language->SetTabVisible(true);

    Edit_InstallDir->SetText(FSettings->InstallPath);
    CheckBox_StartMenu->SetChecked(FSettings->CreateStartMenu);
    CheckBox_LinkSTLs->SetChecked(FSettings->LinkSTLFiles);
    if (FSettings->PerUser)
        RadioButton_InstallAsUser->SetChecked(true);
    else
        RadioButton_InstallAllUsers->SetChecked(true);
    if (FSettings->NoAdminRights) {
        RadioButton_InstallAsUser->SetChecked(true);
        RadioButton_InstallAllUsers->SetEnabled(false);
    }
    RadioButton_InstallAllUsersClick(nullptr);

    if (!FSettings->UseProxy) FSettings->DetectProxy();
    ShowProxySettings();
    CheckBox_UseProxy->SetChecked(FSettings->UseProxy);
}

std::unique_ptr<TVorlumeInstallerSettings> TInstallerForm::CreateSettings() const {
    return std::make_unique<TVorlumeInstallerSettings>(InstallerConstants.Category);
}

bool TInstallerForm::CarriesPackageList() const { return ResourceExists("INSTALL", "XML"); }

void TInstallerForm::FormDestroy(TObject*) {
    FSettings.reset();
    FHeaderImage.reset();
}

void TInstallerForm::ApplyLanguage() {
    if (!FLanguage) return;
    SetCaption(Text("INSTALLER_TITLE"));
    for (int page = 0; page < PageCount; ++page) {
        const bool check = page == 4 && !CheckBox_OnlineUpdates->Checked();
        (this->*Pages[page].Sheet)->SetCaption(Text(check ? "TABSHEET_CHECK" : Pages[page].CaptionKey));
    }
    CheckBox_TermsOfUsage->SetCaption(Text("WELCOME_ACCEPT"));

    // Each language under the name the current language gives it, the list
    // filled in one update.
    int selected = 0;
    {
        TListViewUpdate update(*ListView_Language);
        ListView_Language->Clear();
        for (int32_t i = 0; i < FLanguageHandler->Count(); ++i) {
            const TInstallerLanguage& language = *FLanguageHandler->Items(i);
            TListItem item;
            item.Caption = Text(UpperCase("INSTALLER_" + language.Suffix));
            item.ImageIndex = FIconList->IndexOf(LowerCase("language_" + language.Suffix));
            item.SubItems.push_back(Text(UpperCase("INSTALLER_" + language.Suffix + "_SELECTLANGUAGE")));
            const int index = ListView_Language->AddItem(item);
            if (language.Id == FSettings->LanguageId) selected = index;
        }
    }
    ListView_Language->SetItemIndex(selected);

    CheckBox_OnlineUpdates->SetCaption(Text("INSTALLER_ONLINEUPDATES"));
    Label_Header->SetCaption(Text("GLOBAL_HEADER"));
    for (TButton* button : {Button_Language_Continue, Button_Welcome_Continue, Button_Settings_Continue,
                            Button_Connection_Continue, Button_Installation_Continue})
        button->SetCaption(Text("GLOBAL_CONTINUE"));
    for (TButton* button : {Button_Welcome_Back, Button_Settings_Back, Button_Connection_Back,
                            Button_Download_Back, Button_Installation_Back})
        button->SetCaption(Text("GLOBAL_BACK"));

    Label_InstallDir->SetCaption(Text("SETTINGS_DIR"));
    CheckBox_StartMenu->SetCaption(Text("SETTINGS_STARTMENU"));
    RadioButton_InstallAsUser->SetCaption(Text("SETTINGS_CURRENTUSER"));
    RadioButton_InstallAllUsers->SetCaption(Text("SETTINGS_ALLUSERS"));
    CheckBox_LinkSTLs->SetCaption(Text("SETTINGS_LINKSTL"));

    CheckBox_UseProxy->SetCaption(Text("CONNECTION_USEPROXY"));
    Button_TestConnection->SetCaption(Text("CONNECTION_TEST"));
    Label_ProxyServer->SetCaption(Text("CONNECTION_PROXYSERVER"));
    Label_ProxyPort->SetCaption(Text("CONNECTION_PROXYPORT"));
    Label_ProxyUser->SetCaption(Text("CONNECTION_PROXYUSER"));
    Label_ProxyPassword->SetCaption(Text("CONNECTION_PROXYPASSWORD"));

    Label_UserDetection->SetCaption(
        Text(FSettings->NoAdminRights ? "SETTINGS_DETECTEDUSER" : "SETTINGS_DETECTEDADMIN"));

    Label_Download_Progress->SetCaption(Text("DOWNLOAD_PROGRESS"));
    Label_Installation_Progress->SetCaption(Text("INSTALLATION_PROGRESS"));
    Button_Exit->SetCaption(Text("FINALIZATION_EXIT"));
    Button_VisitWebPage->SetCaption(Text("FINALIZATION_VISITWEBPAGE"));

    UpdateConnectionLabel();
    UpdateDownloadButton();
    UpdateInstallButton();
}

void TInstallerForm::PaintBoxPaint(TObject*) {
    if (TPNGWrapper* custom = Customization.Images->Find("CUSTOM_INSTALLER"))
        custom->Draw(PaintBox->Canvas(), 0, 0);
    else if (FHeaderImage)
        FHeaderImage->Draw(PaintBox->Canvas(), 0, 0);
}
