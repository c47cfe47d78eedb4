// The uninstaller: started from the installation directory it hands over to
// a temporary copy of itself, which can remove the original file; the copy
// works on the directory it is given and is deleted when it ends.
//
//   vorlumeUninstaller.exe                         from the installation
//   vorlumeUninstaller.exe /dir DIR [/wait PID]    the temporary copy
#include "gui/Application.h"
#include "gui/FormLayout.h"
#include "keys/BuildContainerKeys.h"
#include "platform/Com.h"
#include "platform/ProgramCopy.h"
#include "uninstaller/Uninstaller_Main.h"

int main() {
    std::string directory;
    if (!RunFromTemporaryCopy("install.dat", directory)) return 0;
    // A second start while one runs ends here.
    if (!FirstInstance("vorlumeUninstaller")) return 0;

    RegisterBuildContainerKeys();
    TComApartment com;
    RegisterFormResource("TUninstallerForm", "TUNINSTALLERFORM");
    TUninstallerForm::Directory = directory;
    TApplication application;
    application.Initialize();
    application.Title = "vorlume Uninstaller";
    try {
        application.CreateForm<TUninstallerForm>();
    } catch (const std::exception& e) {
        application.ShowException(e);
        return 1;
    }
    application.Run();
    return 0;
}
