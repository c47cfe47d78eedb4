#include "updater/Updater_Run.h"

#include "packages/Unit_VorlumePackageFile.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Text.h"
#include "settings/Installer_Language.h"
#include "updater/Updater_Replacement.h"

#include <algorithm>
#include <memory>

namespace {
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    const std::string lower = LowerCase(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return LowerCase(n) == lower; });
}

// Installed files that the new version of a package no longer has.
std::vector<std::string> Dropped(const std::vector<std::string>& old, const std::vector<std::string>& now) {
    std::vector<std::string> dropped;
    for (const std::string& name : old)
        if (!Contains(now, name)) dropped.push_back(name);
    return dropped;
}
}  // namespace

void TUpdateRun::Report(int32_t percent, const std::string& key, const std::string& name) {
    if (FProgress && FLanguage) FProgress(percent, Format(FLanguage->GetString(key), {name}));
}

TUpdateResult TUpdateRun::Run() {
    const std::string host = FRecord.UseProxy ? FRecord.ProxyServer : std::string();
    TVorlumeUpdater updater(FRecord.Category, true, host, FRecord.ProxyPort, FRecord.UseProxy ? FRecord.ProxyUser : "",
                            FRecord.UseProxy ? FRecord.ProxyPassword : "", false, FServerUrl);
    for (const std::string& option : FRecord.Options)
        if (!option.empty()) updater.AddOption(option);
    for (const TInstalledPackage& installed : FRecord.Packages) {
        TVorlumeUpdaterPackage* p = updater.GetOrAddPackage(installed.Id);
        p->InstalledVersion = installed.Version;
        p->InstalledFiles = installed.Files;
    }

    Report(0, "UPDATER_CHECKING");
    updater.QueryServer(1);
    if (std::none_of(updater.Packages.begin(), updater.Packages.end(),
                     [](const auto& p) { return p->ServerVersion > p->InstalledVersion; }))
        return TUpdateResult::UpToDate;
    if (!updater.ObtainPackages(FProgress, FLanguage)) return TUpdateResult::DownloadFailed;

    // Every package is checked whole before the first file is written.
    std::vector<std::pair<TVorlumeUpdaterPackage*, std::unique_ptr<TVorlumePackageFile>>> checked;
    for (const auto& p : updater.Packages) {
        if (!p->Data) continue;
        p->Data->SetPosition(0);
        try {
            checked.emplace_back(p.get(), std::make_unique<TVorlumePackageFile>(*p->Data));
        } catch (const std::exception& e) {
            throw Exception("The package \"" + p->Name + "\" did not pass its check: " + e.what());
        }
    }

    TFileReplacement replacement(FRecord.Directory);
    std::vector<std::vector<std::string>> newFiles(checked.size());
    for (size_t i = 0; i < checked.size(); ++i) {
        auto& [p, package] = checked[i];
        Report(0, "INSTALLATION_INSTALLING", p->Name);
        const int index = static_cast<int>(i);
        package->ExtractTo(replacement.StagingFolder(index), FProgress, newFiles[i]);
        replacement.Add(index, newFiles[i], Dropped(p->InstalledFiles, newFiles[i]));
    }
    replacement.CheckFilesAreFree();
    replacement.Commit();
    for (auto& [p, package] : checked)
        if (!package->AutoRunCommand.empty()) RunAutoRunCommand(FRecord.Directory, package->AutoRunCommand);

    // The new record, written beside the old one and then put in its place.
    for (size_t i = 0; i < checked.size(); ++i) {
        TVorlumeUpdaterPackage* p = checked[i].first;
        p->InstalledVersion = p->ServerVersion;
        p->InstalledFiles = newFiles[i];
    }
    updater.AdditionalFiles = FRecord.AdditionalFiles;
    updater.Options = FRecord.Options;
    const std::string state = FRecord.Directory + "installstate.dat";
    updater.SaveInstallState(state + ".new");
    try {
        MoveFileOver(state + ".new", state);
    } catch (...) {
        RemoveFile(state + ".new");
        throw;
    }
    replacement.Finish();
    FRecord.Load(FRecord.Directory);
    return TUpdateResult::Updated;
}
