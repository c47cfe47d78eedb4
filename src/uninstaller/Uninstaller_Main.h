// The uninstaller's window: it explains what Uninstall does and shows each
// step of the removal as a line and the outcome at the end.
#pragma once

#include "gui/Button.h"
#include "settings/Installer_ProgramForm.h"

#include <functional>
#include <string>

class TUninstallerForm : public TInstalledProgramForm {
public:
    TUninstallerForm();
    const char* ClassName() const override { return "TUninstallerForm"; }
    static const TFormBindings& Bindings();

    // The installation directory the next form works on (the program's own
    // directory, or the one its temporary copy was started for).
    static std::string Directory;

    TButton* Button_Uninstall = nullptr;
    TButton* Button_Cancel = nullptr;

    void FormCreate(TObject* Sender);
    void Button_UninstallClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);

    // Whether the user may change an all-users installation.
    std::function<bool()> IsAdmin;
    bool Finished() const { return FFinished; }

private:
    void Uninstall();

    bool FRecordRead = false;
    bool FFinished = false;  // everything is removed
};
