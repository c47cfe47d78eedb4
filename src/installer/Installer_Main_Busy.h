// The wizard's guard around the connection test and the runs.
#pragma once

#include "installer/Installer_Main.h"

// Marks the form busy for the connection test and the runs: the handlers do
// nothing meanwhile, the tabs do not switch, and a close waits for the end.
class TInstallerForm::TBusyGuard {
public:
    explicit TBusyGuard(TInstallerForm& form) : FForm(form) {
        if (FForm.FBusyDepth++ == 0) FForm.PageControl->SetEnabled(false);
    }
    ~TBusyGuard() {
        if (--FForm.FBusyDepth > 0) return;
        FForm.PageControl->SetEnabled(true);
        if (FForm.FCloseRequested) FForm.Close();
    }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TInstallerForm& FForm;
};
