// The updater's window: on Update it brings every package the update server
// has in a newer version, each step a line, the outcome at the end; after a
// failure the button offers Retry.
#pragma once

#include "BuildSettings.h"
#include "gui/Button.h"
#include "settings/Installer_ProgramForm.h"

#include <string>

class TUpdaterForm : public TInstalledProgramForm {
public:
    TUpdaterForm();
    const char* ClassName() const override { return "TUpdaterForm"; }
    static const TFormBindings& Bindings();

    // The installation directory the next form works on.
    static std::string Directory;
    // Scheme and host of the update server.
    std::string UpdateServerUrl = BuildSettings::UpdateServerUrl;

    TButton* Button_Update = nullptr;
    TButton* Button_Close = nullptr;

    void FormCreate(TObject* Sender);
    void Button_UpdateClick(TObject* Sender);
    void Button_CloseClick(TObject* Sender);

private:
    // True when the installation is up to date afterwards.
    bool Update();

    bool FRecordRead = false;
};
