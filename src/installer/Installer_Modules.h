// The program's start-up and shut-down of shared services: COM on the GUI
// thread and the registration of the form layouts. One object lives from
// program start to program end.
#pragma once

#include "platform/Com.h"

class TInstallerModules {
public:
    TInstallerModules();
    TInstallerModules(const TInstallerModules&) = delete;
    TInstallerModules& operator=(const TInstallerModules&) = delete;
    ~TInstallerModules();

private:
    TComApartment FCom;
};
