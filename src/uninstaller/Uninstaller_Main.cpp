#include "uninstaller/Uninstaller_Main.h"

#include "packages/Unit_PNGWrapper.h"
#include "platform/Process.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "gui/Application.h"
#include "settings/Installer_Language.h"
#include "uninstaller/Uninstaller_Removal.h"

std::string TUninstallerForm::Directory;

TUninstallerForm::TUninstallerForm() : IsAdmin(IsUserAdmin) {
    LoadFormLayout(*this, "TUninstallerForm", Bindings());
    FLanguageHandler = std::make_unique<TInstallerLanguageHandler>();
}

TUninstallerForm::~TUninstallerForm() = default;

const TFormBindings& TUninstallerForm::Bindings() {
    using F = TUninstallerForm;
    static const TFormBindings bindings = TFormBindings()
        .Field("Panel_Header", &F::Panel_Header)
        .Field("PaintBox", &F::PaintBox)
        .Field("Bevel_Header", &F::Bevel_Header)
        .Field("Label_Header", &F::Label_Header)
        .Field("Label_Explanation", &F::Label_Explanation)
        .Field("ProgressBar", &F::ProgressBar)
        .Field("ListBox", &F::ListBox)
        .Field("Button_Uninstall", &F::Button_Uninstall)
        .Field("Button_Cancel", &F::Button_Cancel)
        .Handler("FormCreate", &F::FormCreate)
        .Handler("FormDestroy", &F::FormDestroy)
        .Handler("PaintBoxPaint", &F::PaintBoxPaint)
        .Handler("Button_UninstallClick", &F::Button_UninstallClick)
        .Handler("Button_CancelClick", &F::Button_CancelClick);
    return bindings;
}

std::string TUninstallerForm::Text(const std::string& key) const {
    return FLanguage ? FLanguage->GetString(key) : std::string();
}

void TUninstallerForm::FormCreate(TObject*) {
    OnClose = [this](TObject* sender, TCloseAction& action) { FormCloseQuery(sender, action); };
    if (ResourceExists("INSTALLER", "PNG")) {
        FHeaderImage = std::make_unique<TPNGWrapper>();
        FHeaderImage->LoadFromResource("INSTALLER");
    }
    std::string failure;
    try {
        FRecord.Load(Directory);
        FRecordRead = true;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The texts of the language chosen at installation, from the copied container.
    FLanguageHandler->LoadFromFile(IncludeTrailingPathDelimiter(Directory) + "language.dat");
    FLanguage = FLanguageHandler->FindById(FRecord.LanguageId);

    SetCaption(Text("UNINSTALLER_TITLE"));
    Label_Header->SetCaption(Text("UNINSTALLER_TITLE"));
    Label_Explanation->SetCaption(Text("UNINSTALLER_EXPLANATION"));
    Button_Uninstall->SetCaption(Text("UNINSTALLER_UNINSTALL"));
    Button_Cancel->SetCaption(Text("UNINSTALLER_CANCEL"));
    if (!FRecordRead) {
        Line(0, Format(Text("UNINSTALLER_ERROR"), {failure}));
        Button_Uninstall->SetEnabled(false);
    }
}

void TUninstallerForm::FormDestroy(TObject*) { FHeaderImage.reset(); }

void TUninstallerForm::PaintBoxPaint(TObject*) {
    if (FHeaderImage) FHeaderImage->Draw(PaintBox->Canvas(), 0, 0);
}

void TUninstallerForm::Line(int percent, const std::string& text) {
    ProgressBar->SetPosition(percent);
    if (!text.empty()) {
        ListBox->Add(text);
        ListBox->Repaint();
    }
    // Keeps the window painted and responsive between the steps.
    TApplication::ProcessMessages();
}

void TUninstallerForm::Button_UninstallClick(TObject*) {
    if (FBusy || FFinished || !FRecordRead) return;
    FBusy = true;
    Button_Uninstall->SetEnabled(false);
    Uninstall();
    FBusy = false;
    Button_Uninstall->SetEnabled(!FFinished);
    if (FFinished) Button_Cancel->SetCaption(Text("UNINSTALLER_CLOSE"));
    if (FCloseRequested) Close();
}

void TUninstallerForm::Uninstall() {
    ListBox->Clear();
    if (!FRecord.PerUser && !IsAdmin()) {
        // Nothing is touched: the all-users parts need an administrator.
        Line(0, Text("UNINSTALLER_NOADMIN"));
        return;
    }
    TUninstallation removal(FRecord);
    try {
        Line(0, Text("UNINSTALLER_MENUENTRIES"));
        removal.RemoveMenuEntries();
        Line(33, Text("UNINSTALLER_UNREGISTERING"));
        removal.Unregister();
        Line(67, Text("UNINSTALLER_FILES"));
        removal.RemoveFiles();
        Line(100, Text("UNINSTALLER_FINISHED"));
        FFinished = true;
    } catch (const std::exception& e) {
        Line(100, Text("UNINSTALLER_FAILED"));
        Line(100, e.what());
    }
}

void TUninstallerForm::Button_CancelClick(TObject*) { Close(); }

void TUninstallerForm::FormCloseQuery(TObject*, TCloseAction& action) {
    if (!FBusy) return;
    FCloseRequested = true;
    action = TCloseAction::caNone;
}
