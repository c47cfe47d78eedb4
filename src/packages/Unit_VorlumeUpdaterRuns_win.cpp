// The download/check run, the installation run and the install-state file.
#include "packages/Unit_VorlumeUpdater.h"

#include "foundation/Installer_Strings.h"
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <limits>

namespace {
std::string MessageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
// The message of an installation failure, naming the package being installed.
std::string InstallFailureText(const TVorlumeUpdaterPackage* package, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return package ? PackageFailureText(package->Name, e.what()) : std::string(e.what());
    } catch (...) {
        return "unknown error";
    }
}

// Opens the obtained package completely, so that nothing is installed from a
// package that cannot be: raises with a message naming the package and cause.
// The package file's own copy of the contents is freed at once.
void CheckObtainedPackage(const TVorlumeUpdaterPackage& p) {
    if (!p.Data) return;
    try {
        VerifyPackageFile(*p.Data, BuiltInContainerKeys());
    } catch (const std::exception& e) {
        throw Exception(PackageFailureText(p.Name, e.what()));
    }
}
}  // namespace

void TVorlumeUpdater::Report(const TInstallProgressEvent& progress, TStringSource* language,
                             int32_t percent, const std::string& key, const std::string& name) {
    if (!progress || !language) return;
    // Only the texts that take the package name are formatted; a text that
    // cannot be formatted is shown as it is.
    std::string text = language->GetString(key);
    if (!name.empty()) {
        try {
            text = Format(text, {name});
        } catch (const std::exception&) {
        }
    }
    progress(percent, text);
}

void TVorlumeUpdaterPackage::LoadFromResource() {
    Data.reset();
    Data = std::make_unique<TResourceStream>("PACKAGE_" + IntToStr(Id), "DAT");
}

void TVorlumeUpdaterPackage::Install(const std::string& directory, const TInstallProgressEvent& progress,
                                     TUndoJournal* journal) {
    if (!Data) return;
    Data->SetPosition(0);
    TVorlumePackageFile package(*Data);
    package.ExtractTo(directory, progress, InstalledFiles, journal);
    if (!package.AutoRunCommand.empty())
        RunAutoRunCommand(IncludeTrailingPathDelimiter(directory), package.AutoRunCommand);
}

void TVorlumeUpdaterPackage::SaveToNode(TXMLNode& node) const {
    node.SetInteger("id", Id);
    node.SetInteger("version", InstalledVersion);
    for (const std::string& file : InstalledFiles) node.SetString("file", file, false);
}

bool TVorlumeUpdater::ObtainPackages(const TInstallProgressEvent& progress, TStringSource* language) {
    ObtainSucceeded = false;
    Progress = progress;
    std::exception_ptr failure;
    try {
        for (const auto& p : Packages) {
            if (p->InstalledVersion < p->EmbeddedVersion && p->ServerVersion <= p->EmbeddedVersion) {
                Report(progress, language, 0, "RESOURCE_LOADING", p->Name);
                p->LoadFromResource();
                if (progress) progress(100, "");
                CheckObtainedPackage(*p);
            }
        }
        for (const auto& p : Packages) {
            if (p->InstalledVersion < p->ServerVersion && p->ServerVersion > p->EmbeddedVersion) {
                ExpectedBytes = p->FileSize;
                ReceivedBytes = 0;
                Report(progress, language, 0, "DOWNLOAD_LOADING", p->Name);
                p->Download(*Http, ServerUrl);
                if (progress) progress(100, "");
                CheckObtainedPackage(*p);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    Progress = nullptr;
    try {
        if (!failure) {
            Report(progress, language, 100, Embedded ? "RESOURCE_FINISHED" : "DOWNLOAD_FINISHED");
            ObtainSucceeded = true;
            return true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        Report(progress, language, 100, Embedded ? "RESOURCE_FAILED" : "DOWNLOAD_FAILED");
        if (progress && language) progress(100, MessageOf(failure));
    } catch (...) {
        // The run reports its failure through its result as well.
    }
    return false;
}

void TVorlumeUpdater::InstallPackages(const std::string& directory, const TInstallProgressEvent& progress,
                                      TStringSource* language, TUndoJournal* journal) {
    InstallSucceeded = false;
    const TVorlumeUpdaterPackage* current = nullptr;
    try {
        for (const auto& p : Packages) {
            if (!p->Data) continue;
            current = p.get();
            Report(progress, language, 0, "INSTALLATION_INSTALLING", p->Name);
            p->Install(directory, progress, journal);
        }
        current = nullptr;
        for (const auto& p : Packages)
            if (p->InstalledVersion < p->ServerVersion) p->InstalledVersion = p->ServerVersion;
        for (const auto& p : Packages)
            if (p->InstalledVersion < p->EmbeddedVersion) p->InstalledVersion = p->EmbeddedVersion;
        InstallSucceeded = true;
    } catch (...) {
        const std::string message = InstallFailureText(current, std::current_exception());
        try {
            Report(progress, language, 100, "INSTALLATION_FAILED");
            if (progress && language) progress(100, message);
        } catch (...) {
            // The run reports its failure through InstallSucceeded as well.
        }
    }
}

void TVorlumeUpdater::AddAdditionalFile(const std::string& path) {
    const std::string lower = LowerCase(path);
    if (std::none_of(AdditionalFiles.begin(), AdditionalFiles.end(),
                     [&](const std::string& f) { return LowerCase(f) == lower; }))
        AdditionalFiles.push_back(path);
}

TInstallRecord TVorlumeUpdater::SaveInstallRecord() const {
    TInstallRecord record;
    for (const auto& p : Packages) {
        record.InstalledVersions.push_back(p->InstalledVersion);
        record.InstalledFiles.push_back(p->InstalledFiles);
    }
    record.AdditionalFiles = AdditionalFiles;
    return record;
}

void TVorlumeUpdater::RestoreInstallRecord(const TInstallRecord& record) {
    for (size_t i = 0; i < Packages.size() && i < record.InstalledVersions.size(); ++i) {
        Packages[i]->InstalledVersion = record.InstalledVersions[i];
        Packages[i]->InstalledFiles = record.InstalledFiles[i];
    }
    AdditionalFiles = record.AdditionalFiles;
}

void TVorlumeUpdater::SaveInstallState(const std::string& fileName, TUndoJournal* journal) {
    TXMLFile document(true);
    TXMLNode* root = document.Root();
    for (const auto& p : Packages) p->SaveToNode(*root->AddChild("package"));
    TXMLNode* additional = root->GetOrAddChild("additionalfiles");
    for (const std::string& file : AdditionalFiles) additional->SetString("file", file, false);
    TXMLNode* options = root->GetOrAddChild("options");
    for (const std::string& option : Options) options->SetString("option", option, false);
    if (journal) journal->BeforeWriteFile(fileName);
    document.SaveToFile(fileName, true);
}

void TVorlumeUpdater::SocketStatus(THttpStatusEvent event, const std::string& value) {
    if (event == THttpStatusEvent::Connected) {
        ReceivedBytes = 0;
        return;
    }
    int32_t count = 0;
    if (!TryDecimalToInt(value, count)) count = 0;
    const int64_t sum = static_cast<int64_t>(ReceivedBytes) + count;
    ReceivedBytes = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(sum, 0), std::numeric_limits<int32_t>::max()));
    if (!Progress || ExpectedBytes <= 0) return;
    const int64_t percent = static_cast<int64_t>(ReceivedBytes) * 100 / ExpectedBytes;
    if (percent >= 0 && percent <= 100) Progress(static_cast<int32_t>(percent), "");
}
