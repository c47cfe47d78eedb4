#include "installer/Installer_Modules.h"

#include "gui/FormLayout.h"

TInstallerModules::TInstallerModules() {
    RegisterFormResource("TInstallerForm", "TINSTALLERFORM");
    RegisterFormResource("TProgressForm", "TPROGRESSFORM");
}

TInstallerModules::~TInstallerModules() = default;
