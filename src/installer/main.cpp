// The setup program: start-up, the wizard window as main form, the message
// loop, then shut-down.
#include "gui/Application.h"
#include "installer/Installer_Main.h"
#include "installer/Installer_Modules.h"
#include "keys/BuildContainerKeys.h"

int main() {
    RegisterBuildContainerKeys();
    TInstallerModules modules;
    TApplication application;
    application.Initialize();
    application.Title = "vorlume Installer";
    try {
        application.CreateForm<TInstallerForm>();
    } catch (const std::exception& e) {
        application.ShowException(e);
        return 1;
    }
    application.Run();
    return 0;
}
