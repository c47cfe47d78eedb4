// The updater: started from the installation directory it hands over to a
// temporary copy of itself, so that a new version of the updater can replace
// the original file; the copy is deleted when it ends.
//
//   vorlumeUpdater.exe                         from the installation
//   vorlumeUpdater.exe /dir DIR [/wait PID]    the temporary copy
#include "gui/Application.h"
#include "gui/FormLayout.h"
#include "keys/BuildContainerKeys.h"
#include "platform/Com.h"
#include "platform/ProgramCopy.h"
#include "updater/Updater_Main.h"

int main() {
    std::string directory;
    if (!RunFromTemporaryCopy("install.dat", directory)) return 0;
    // A second start while one runs ends here.
    if (!FirstInstance("vorlumeUpdater")) return 0;

    RegisterBuildContainerKeys();
    TComApartment com;
    RegisterFormResource("TUpdaterForm", "TUPDATERFORM");
    TUpdaterForm::Directory = directory;
    TApplication application;
    application.Initialize();
    application.Title = "vorlume Updater";
    try {
        application.CreateForm<TUpdaterForm>();
    } catch (const std::exception& e) {
        application.ShowException(e);
        return 1;
    }
    application.Run();
    return 0;
}
