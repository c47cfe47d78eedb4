// The download/check run, the installation run and the install-state file.
#include "packages/Unit_VorlumeUpdater.h"

#include "foundation/Installer_Strings.h"
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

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
}  // namespace

void TVorlumeUpdater::Report(const TInstallProgressEvent& progress, TStringSource* language,
                             int32_t percent, const std::string& key, const std::string& name) {
    if (progress && language) progress(percent, Format(language->GetString(key), {name}));
}

void TVorlumeUpdaterPackage::LoadFromResource() {
    Data.reset();
    Data = std::make_unique<TResourceStream>("PACKAGE_" + IntToStr(Id), "DAT");
}

void TVorlumeUpdaterPackage::Install(const std::string& directory, const TInstallProgressEvent& progress) {
    if (!Data) return;
    Data->SetPosition(0);
    TVorlumePackageFile package(*Data);
    package.ExtractTo(directory, progress, InstalledFiles);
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
            }
        }
        for (const auto& p : Packages) {
            if (p->InstalledVersion < p->ServerVersion && p->ServerVersion > p->EmbeddedVersion) {
                ExpectedBytes = p->FileSize;
                ReceivedBytes = 0;
                Report(progress, language, 0, "DOWNLOAD_LOADING", p->Name);
                p->Download(*Http, ServerUrl);
                if (progress) progress(100, "");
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
                                      TStringSource* language) {
    InstallSucceeded = false;
    try {
        for (const auto& p : Packages) {
            if (!p->Data) continue;
            Report(progress, language, 0, "INSTALLATION_INSTALLING", p->Name);
            p->Install(directory, progress);
        }
        for (const auto& p : Packages)
            if (p->InstalledVersion < p->ServerVersion) p->InstalledVersion = p->ServerVersion;
        for (const auto& p : Packages)
            if (p->InstalledVersion < p->EmbeddedVersion) p->InstalledVersion = p->EmbeddedVersion;
        InstallSucceeded = true;
    } catch (...) {
        const std::string message = MessageOf(std::current_exception());
        try {
            Report(progress, language, 100, "INSTALLATION_FAILED");
            if (progress && language) progress(100, message);
        } catch (...) {
            // The run reports its failure through InstallSucceeded as well.
        }
    }
}

void TVorlumeUpdater::SaveInstallState(const std::string& fileName) {
    TXMLFile document(true);
    TXMLNode* root = document.Root();
    for (const auto& p : Packages) p->SaveToNode(*root->AddChild("package"));
    TXMLNode* additional = root->GetOrAddChild("additionalfiles");
    for (const std::string& file : AdditionalFiles) additional->SetString("file", file, false);
    TXMLNode* options = root->GetOrAddChild("options");
    for (const std::string& option : Options) options->SetString("option", option, false);
    document.SaveToFile(fileName, true);
}

void TVorlumeUpdater::SocketStatus(THttpStatusEvent event, const std::string& value) {
    if (event == THttpStatusEvent::Connected) {
        ReceivedBytes = 0;
        return;
    }
    int32_t count = 0;
    if (!TryStrToInt(value, count)) count = 0;
    const int64_t sum = static_cast<int64_t>(ReceivedBytes) + count;
    ReceivedBytes = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(sum, 0), std::numeric_limits<int32_t>::max()));
    if (!Progress || ExpectedBytes <= 0) return;
    const int64_t percent = static_cast<int64_t>(ReceivedBytes) * 100 / ExpectedBytes;
    if (percent >= 0 && percent <= 100) Progress(static_cast<int32_t>(percent), "");
}
