#include "uninstaller/Uninstaller_Main.h"

#include "platform/Process.h"
#include "uninstaller/Uninstaller_Removal.h"

std::string TUninstallerForm::Directory;

TUninstallerForm::TUninstallerForm() : IsAdmin(IsUserAdmin) {
    LoadFormLayout(*this, "TUninstallerForm", Bindings());
}

const TFormBindings& TUninstallerForm::Bindings() {
    using F = TUninstallerForm;
    static const TFormBindings bindings = SharedBindings()
        .Field("Button_Uninstall", &F::Button_Uninstall)
        .Field("Button_Cancel", &F::Button_Cancel)
        .Handler("FormCreate", &F::FormCreate)
        .Handler("Button_UninstallClick", &F::Button_UninstallClick)
        .Handler("Button_CancelClick", &F::Button_CancelClick);
    return bindings;
}

void TUninstallerForm::FormCreate(TObject*) {
    FRecordRead = Prepare(Directory, "UNINSTALLER_TITLE", "UNINSTALLER_EXPLANATION", "UNINSTALLER_ERROR");
    Button_Uninstall->SetCaption(Text("UNINSTALLER_UNINSTALL"));
    Button_Cancel->SetCaption(Text("UNINSTALLER_CANCEL"));
    Button_Uninstall->SetEnabled(FRecordRead);
}

void TUninstallerForm::Button_UninstallClick(TObject*) {
    if (Busy() || FFinished || !FRecordRead) return;
    Button_Uninstall->SetEnabled(false);
    Guarded([this] { Uninstall(); });
    Button_Uninstall->SetEnabled(!FFinished);
    if (FFinished) Button_Cancel->SetCaption(Text("UNINSTALLER_CLOSE"));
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
