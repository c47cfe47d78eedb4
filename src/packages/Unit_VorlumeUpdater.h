// The update client: the list of the application's packages with their
// installed, carried and offered versions, the update server's three requests
// (package list, package file, page text), and the runs that obtain the
// package files and install them, with the record of what was installed.
// Windows only, like the HTTP client it owns.
#pragma once

#include "BuildSettings.h"
#include "foundation/Unit_IntObjectMap.h"
#include "packages/Unit_HttpTransfer.h"
#include "platform/Events.h"
#include "platform/Object.h"
#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TInstallerLanguage;
class TXMLNode;

class TVorlumeUpdaterPackage : public TObject {
public:
    explicit TVorlumeUpdaterPackage(int32_t id) : Id(id) {}
    ~TVorlumeUpdaterPackage() override;

    // Fetches the package file from the server at serverUrl into Data. Raises
    // when no complete answer with a 2xx status arrives, and on a size other
    // than the announced one; Data is then null.
    void Download(THttpTransfer& http, const std::string& serverUrl = BuildSettings::UpdateServerUrl);
    // Data := the program's resource "PACKAGE_<Id>" of type "DAT"; raises
    // when it is missing, leaving Data null.
    void LoadFromResource();
    // Unpacks Data below directory (ending with a path delimiter), adding the
    // files to InstalledFiles, and runs the package's autorun command. Nothing
    // without Data.
    void Install(const std::string& directory, const TInstallProgressEvent& progress);
    // Adds "id", "version" and one "file" per installed file to node.
    void SaveToNode(TXMLNode& node) const;

    int32_t Id;
    std::string Name;
    int32_t InstalledVersion = 0;
    int32_t EmbeddedVersion = 0;
    int32_t ServerVersion = 0;
    int32_t FileSize = 0;  // -1: unknown
    std::unique_ptr<TStream> Data;
    int32_t Flags = 0;  // bit 0: taken only when the updater includes flagged packages
    std::vector<std::string> InstalledFiles;
};

class TVorlumeUpdater : public TObject {
public:
    // An empty proxy host is a direct connection. serverUrl (scheme and host)
    // is the build's update server unless a caller names another.
    TVorlumeUpdater(int32_t categoryId, bool includeFlagged, const std::string& proxyHost, int32_t proxyPort,
                    const std::string& proxyUser, const std::string& proxyPassword, bool embedded,
                    const std::string& serverUrl = BuildSettings::UpdateServerUrl);
    ~TVorlumeUpdater() override;
    TVorlumeUpdater(const TVorlumeUpdater&) = delete;
    TVorlumeUpdater& operator=(const TVorlumeUpdater&) = delete;

    // Appends the option unless an equal one (case-sensitive) is there.
    void AddOption(const std::string& option);
    TVorlumeUpdaterPackage* FindPackage(int32_t id);
    TVorlumeUpdaterPackage* GetOrAddPackage(int32_t id);
    int32_t Count() const { return static_cast<int32_t>(Packages.size()); }
    TVorlumeUpdaterPackage* Items(int32_t index) const { return Packages.at(static_cast<size_t>(index)).get(); }

    // Reads the carried list, the program's "INSTALL" resource (or the list
    // in stream, from its position); never raises.
    void LoadPackageList();
    void LoadPackageList(TStream& stream);
    // Asks the server for its package list. Raises when no complete answer
    // with a 2xx status arrives, and on an answer that is no package list.
    void QueryServer(uint8_t update);
    // Appends page text textId in the given language to target at its position:
    // from the customisation, else the program's resources (embedded) or the
    // server (online). Raises when the text cannot be had.
    void GetRtfText(TStream& target, int32_t textId, int32_t languageNumber);

    // The download/check run: a package file for every package that needs
    // one. Never raises; the result is also kept in ObtainSucceeded.
    bool ObtainPackages(const TInstallProgressEvent& progress, TInstallerLanguage* language);
    // The installation run into directory (ending with a path delimiter).
    // Never raises; the result is kept in InstallSucceeded.
    void InstallPackages(const std::string& directory, const TInstallProgressEvent& progress,
                         TInstallerLanguage* language);
    // Writes the install-state file; raises when it cannot be written.
    void SaveInstallState(const std::string& fileName);
    // The HTTP client's connection status: counts the bytes received and
    // reports the percentage of the download in progress.
    void SocketStatus(THttpStatusEvent event, const std::string& value);

    std::unique_ptr<THttpTransfer> Http;
    std::vector<std::unique_ptr<TVorlumeUpdaterPackage>> Packages;
    std::unique_ptr<TIntObjectMap> PackageIndex;
    int32_t CategoryId;
    TInstallProgressEvent Progress;  // set only while ObtainPackages runs
    int32_t ExpectedBytes = 0;
    int32_t ReceivedBytes = 0;
    bool ObtainSucceeded = false;
    bool InstallSucceeded = false;
    bool IncludeFlagged;
    bool Embedded;
    std::vector<std::string> AdditionalFiles;
    std::vector<std::string> Options;
    // Scheme and host of the update server.
    std::string ServerUrl;

private:
    void Report(const TInstallProgressEvent& progress, TInstallerLanguage* language, int32_t percent,
                     const std::string& key, const std::string& name = "");
    std::string PackageListUrl(uint8_t update) const;
};
