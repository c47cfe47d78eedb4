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
#include "platform/FileOperations.h"
#include "platform/Files.h"
#include "platform/ProgramCopy.h"
#include "platform/Text.h"
#include "shell/Installer_Functions.h"
#include "uninstaller/Uninstaller_Main.h"

int main() {
    RegisterBuildContainerKeys();
    const std::vector<std::string> arguments = ProgramArguments();
    std::string directory;
    int32_t waitFor = 0;
    for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        if (LowerCase(arguments[i]) == "/dir") directory = arguments[i + 1];
        if (LowerCase(arguments[i]) == "/wait" && !TryStrToInt(arguments[i + 1], waitFor)) waitFor = 0;
    }
    if (directory.empty()) {
        directory = ExtractFilePath(ProgramFileName());
        if (FileExists(directory + "install.dat")) {
            try {
                StartTemporaryCopy({"/dir", directory, "/wait", IntToStr(CurrentProcessId())});
                return 0;
            } catch (const std::exception&) {
                // Runs in place: everything but its own file can be removed.
            }
        }
    }
    // The original must have ended before its file can go.
    if (waitFor > 0) WaitForProcessEnd(static_cast<uint32_t>(waitFor), 30000);

    TComApartment com;
    RegisterFormResource("TUninstallerForm", "TUNINSTALLERFORM");
    TUninstallerForm::Directory = IncludeTrailingPathDelimiter(directory);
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
