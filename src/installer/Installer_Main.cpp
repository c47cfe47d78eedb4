#include "installer/Installer_Main.h"

#include "packages/Unit_PNGWrapper.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_VorlumeSettings.h"
#include "settings/Unit_ModuleIconList.h"

const TInstallerForm::TPageEntry TInstallerForm::Pages[PageCount] = {
    {&TInstallerForm::TabSheet_Language, "TABSHEET_LANGUAGE"},
    {&TInstallerForm::TabSheet_Welcome, "TABSHEET_WELCOME"},
    {&TInstallerForm::TabSheet_Settings, "TABSHEET_SETTINGS"},
    {&TInstallerForm::TabSheet_Connection, "TABSHEET_CONNECTION"},
    {&TInstallerForm::TabSheet_Download, "TABSHEET_DOWNLOAD"},
    {&TInstallerForm::TabSheet_Installation, "TABSHEET_INSTALLATION"},
    {&TInstallerForm::TabSheet_Finalization, "TABSHEET_FINALIZATION"},
};

TInstallerForm::TInstallerForm() {
    LoadFormLayout(*this, "TInstallerForm", Bindings());
    FIconList = std::make_unique<TModuleIconList>();
    FLanguageHandler = std::make_unique<TInstallerLanguageHandler>();
}

const TFormBindings& TInstallerForm::Bindings() {
    using F = TInstallerForm;
    static const TFormBindings bindings = TFormBindings()
        .Field("Panel_Header", &F::Panel_Header)
        .Field("PaintBox", &F::PaintBox)
        .Field("Bevel_Header", &F::Bevel_Header)
        .Field("Label_Header", &F::Label_Header)
        .Field("PageControl", &F::PageControl)
        .Field("TabSheet_Language", &F::TabSheet_Language)
        .Field("ListView_Language", &F::ListView_Language)
        .Field("CheckBox_OnlineUpdates", &F::CheckBox_OnlineUpdates)
        .Field("Button_Language_Continue", &F::Button_Language_Continue)
        .Field("TabSheet_Connection", &F::TabSheet_Connection)
        .Field("Label_ConnectionDetection", &F::Label_ConnectionDetection)
        .Field("CheckBox_UseProxy", &F::CheckBox_UseProxy)
        .Field("Label_ProxyServer", &F::Label_ProxyServer)
        .Field("Edit_ProxyServer", &F::Edit_ProxyServer)
        .Field("Label_ProxyPort", &F::Label_ProxyPort)
        .Field("Edit_ProxyPort", &F::Edit_ProxyPort)
        .Field("Label_ProxyUser", &F::Label_ProxyUser)
        .Field("Edit_ProxyUser", &F::Edit_ProxyUser)
        .Field("Label_ProxyPassword", &F::Label_ProxyPassword)
        .Field("Edit_ProxyPassword", &F::Edit_ProxyPassword)
        .Field("Button_TestConnection", &F::Button_TestConnection)
        .Field("Button_Connection_Back", &F::Button_Connection_Back)
        .Field("Button_Connection_Continue", &F::Button_Connection_Continue)
        .Field("TabSheet_Welcome", &F::TabSheet_Welcome)
        .Field("RichEdit_WelcomeText", &F::RichEdit_WelcomeText)
        .Field("CheckBox_TermsOfUsage", &F::CheckBox_TermsOfUsage)
        .Field("Button_Welcome_Back", &F::Button_Welcome_Back)
        .Field("Button_Welcome_Continue", &F::Button_Welcome_Continue)
        .Field("TabSheet_Settings", &F::TabSheet_Settings)
        .Field("Panel_InstallType", &F::Panel_InstallType)
        .Field("Label_UserDetection", &F::Label_UserDetection)
        .Field("RadioButton_InstallAsUser", &F::RadioButton_InstallAsUser)
        .Field("RadioButton_InstallAllUsers", &F::RadioButton_InstallAllUsers)
        .Field("Panel_InstallDir", &F::Panel_InstallDir)
        .Field("Label_InstallDir", &F::Label_InstallDir)
        .Field("Edit_InstallDir", &F::Edit_InstallDir)
        .Field("Button_ChooseInstallDir", &F::Button_ChooseInstallDir)
        .Field("Panel_StartMenu", &F::Panel_StartMenu)
        .Field("CheckBox_StartMenu", &F::CheckBox_StartMenu)
        .Field("CheckBox_LinkSTLs", &F::CheckBox_LinkSTLs)
        .Field("Button_Settings_Back", &F::Button_Settings_Back)
        .Field("Button_Settings_Continue", &F::Button_Settings_Continue)
        .Field("TabSheet_Download", &F::TabSheet_Download)
        .Field("Label_Download_Progress", &F::Label_Download_Progress)
        .Field("ProgressBar_Download", &F::ProgressBar_Download)
        .Field("ListBox_Download", &F::ListBox_Download)
        .Field("Button_Download_Back", &F::Button_Download_Back)
        .Field("Button_Download_Continue", &F::Button_Download_Continue)
        .Field("TabSheet_Installation", &F::TabSheet_Installation)
        .Field("Label_Installation_Progress", &F::Label_Installation_Progress)
        .Field("ProgressBar_Installation", &F::ProgressBar_Installation)
        .Field("ListBox_Installation", &F::ListBox_Installation)
        .Field("Button_Installation_Back", &F::Button_Installation_Back)
        .Field("Button_Installation_Continue", &F::Button_Installation_Continue)
        .Field("TabSheet_Finalization", &F::TabSheet_Finalization)
        .Field("RichEdit_Finalization", &F::RichEdit_Finalization)
        .Field("Button_VisitWebPage", &F::Button_VisitWebPage)
        .Field("Button_Exit", &F::Button_Exit)
        .Handler("FormCreate", &F::FormCreate)
        .Handler("FormShow", &F::FormShow)
        .Handler("FormDestroy", &F::FormDestroy)
        .Handler("PaintBoxPaint", &F::PaintBoxPaint)
        .Handler("ListView_LanguageClick", &F::ListView_LanguageClick)
        .Handler("CheckBox_OnlineUpdatesClick", &F::CheckBox_OnlineUpdatesClick)
        .Handler("Button_Language_ContinueClick", &F::Button_Language_ContinueClick)
        .Handler("CheckBox_UseProxyClick", &F::CheckBox_UseProxyClick)
        .Handler("Edit_ProxyServerChange", &F::Edit_ProxyServerChange)
        .Handler("Edit_ProxyPortChange", &F::Edit_ProxyPortChange)
        .Handler("Edit_ProxyUserChange", &F::Edit_ProxyUserChange)
        .Handler("Edit_ProxyPasswordChange", &F::Edit_ProxyPasswordChange)
        .Handler("Button_TestConnectionClick", &F::Button_TestConnectionClick)
        .Handler("Button_Connection_BackClick", &F::Button_Connection_BackClick)
        .Handler("Button_Connection_ContinueClick", &F::Button_Connection_ContinueClick)
        .Handler("CheckBox_TermsOfUsageClick", &F::CheckBox_TermsOfUsageClick)
        .Handler("Button_Welcome_BackClick", &F::Button_Welcome_BackClick)
        .Handler("Button_Welcome_ContinueClick", &F::Button_Welcome_ContinueClick)
        .Handler("RadioButton_InstallAllUsersClick", &F::RadioButton_InstallAllUsersClick)
        .Handler("Button_ChooseInstallDirClick", &F::Button_ChooseInstallDirClick)
        .Handler("Button_Settings_BackClick", &F::Button_Settings_BackClick)
        .Handler("Button_Settings_ContinueClick", &F::Button_Settings_ContinueClick)
        .Handler("Button_Download_BackClick", &F::Button_Download_BackClick)
        .Handler("Button_Download_ContinueClick", &F::Button_Download_ContinueClick)
        .Handler("Button_Installation_BackClick", &F::Button_Installation_BackClick)
        .Handler("Button_Installation_ContinueClick", &F::Button_Installation_ContinueClick)
        .Handler("Button_VisitWebPageClick", &F::Button_VisitWebPageClick)
        .Handler("Button_ExitClick", &F::Button_ExitClick);
    return bindings;
}

void TInstallerForm::ShowPage(TWizardPage page) {
    const auto index = static_cast<uint8_t>(page);
    TTabSheet* sheet = index < PageCount ? this->*Pages[index].Sheet : nullptr;
    if (sheet && PageControl->ActivePage() != sheet) {
        // Tabs shown once stay visible: the tab row grows as the user advances.
        sheet->SetTabVisible(true);
        PageControl->SetActivePage(sheet);
    }
    if (page == TWizardPage::Welcome || page == TWizardPage::Finalization) LoadPageTexts();
}

TWizardPage TInstallerForm::Page() const {
    for (uint8_t index = 0; index < PageCount; ++index)
        if (this->*Pages[index].Sheet == PageControl->ActivePage()) return static_cast<TWizardPage>(index);
    return TWizardPage::Language;  // before the layout has made the sheets
}

void TInstallerForm::FormShow(TObject*) { ListView_Language->SetFocus(); }
