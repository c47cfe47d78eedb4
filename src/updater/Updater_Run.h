// One update of an installation: the update server's list for the installed
// packages, the download of every newer one, the check of all of them before
// anything is written, their files put into place all together, their
// autorun commands, and the rewritten install-state file. Windows only.
#pragma once

#include "BuildSettings.h"
#include "platform/Events.h"
#include "settings/Installer_InstallRecord.h"

#include <string>

class TInstallerLanguage;

enum class TUpdateResult { UpToDate, Updated, DownloadFailed };

class TUpdateRun {
public:
    TUpdateRun(TInstallationRecord& record, TInstallProgressEvent progress, TInstallerLanguage* language,
               std::string serverUrl = BuildSettings::UpdateServerUrl)
        : FRecord(record), FProgress(std::move(progress)), FLanguage(language), FServerUrl(std::move(serverUrl)) {}

    // DownloadFailed after the download's own failure lines. Raises for every
    // other failure; the installation is then as it was. The record follows
    // a successful update.
    TUpdateResult Run();

private:
    void Report(int32_t percent, const std::string& key, const std::string& name = "");

    TInstallationRecord& FRecord;
    TInstallProgressEvent FProgress;
    TInstallerLanguage* FLanguage;
    std::string FServerUrl;
};
