// The update client: the list of the application's packages with their
// installed, carried and offered versions, the update server's three requests
// (package list, package file, page text), and the runs that obtain the
// package files and install them, with the record of what was installed.
// Windows only, like the HTTP client it owns.
#pragma once

#include "BuildSettings.h"
#include "packages/Unit_HttpTransfer.h"
#include "packages/Unit_VorlumePackageList.h"
#include "platform/Events.h"
#include "platform/Object.h"
#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStringSource;
class TUndoJournal;

// What an installation run changes in the updater: the installed versions,
// the package file lists and the additional files, kept to be put back when
// the run is undone.
struct TInstallRecord {
    std::vector<int32_t> InstalledVersions;
    std::vector<std::vector<std::string>> InstalledFiles;
    std::vector<std::string> AdditionalFiles;
};

class TVorlumeUpdater : public TVorlumePackageList {
public:
    // An empty proxy host is a direct connection. serverUrl (scheme and host)
    // is the build's update server unless a caller names another.
    TVorlumeUpdater(int32_t categoryId, bool includeFlagged, const std::string& proxyHost, int32_t proxyPort,
                    const std::string& proxyUser, const std::string& proxyPassword, bool embedded,
                    const std::string& serverUrl = BuildSettings::UpdateServerUrl);
    ~TVorlumeUpdater() override;
    TVorlumeUpdater(const TVorlumeUpdater&) = delete;
    TVorlumeUpdater& operator=(const TVorlumeUpdater&) = delete;

    // Asks the server for its package list. Raises when no complete answer
    // with a 2xx status arrives, and on an answer that is no package list.
    void QueryServer(uint8_t update);
    // Appends page text textId in the given language to target at its position:
    // from the customisation, else the program's resources (embedded) or the
    // server (online). Raises when the text cannot be had.
    void GetRtfText(TStream& target, int32_t textId, int32_t languageNumber);

    // The download/check run: a package file for every package that needs
    // one, each opened and checked completely (signature, pass phrase, every
    // file's checksum and place) before the run succeeds. Never raises; the
    // result is also kept in ObtainSucceeded.
    bool ObtainPackages(const TInstallProgressEvent& progress, TStringSource* language);
    // The installation run into directory (ending with a path delimiter).
    // Never raises; the result is kept in InstallSucceeded. With a journal,
    // every file and folder is recorded there before it is written.
    void InstallPackages(const std::string& directory, const TInstallProgressEvent& progress,
                         TStringSource* language, TUndoJournal* journal = nullptr);
    // Writes the install-state file; raises when it cannot be written.
    void SaveInstallState(const std::string& fileName, TUndoJournal* journal = nullptr);
    // Appends a path to AdditionalFiles unless it is there (compared lower-cased).
    void AddAdditionalFile(const std::string& path);
    // The state an installation run changes, and putting it back.
    TInstallRecord SaveInstallRecord() const;
    void RestoreInstallRecord(const TInstallRecord& record);
    // The HTTP client's connection status: counts the bytes received and
    // reports the percentage of the download in progress.
    void SocketStatus(THttpStatusEvent event, const std::string& value);

    std::unique_ptr<THttpTransfer> Http;
    int32_t CategoryId;
    TInstallProgressEvent Progress;  // set only while ObtainPackages runs
    int32_t ExpectedBytes = 0;
    int32_t ReceivedBytes = 0;
    bool ObtainSucceeded = false;
    bool InstallSucceeded = false;
    std::vector<std::string> AdditionalFiles;
    // Scheme and host of the update server.
    std::string ServerUrl;

private:
    void Report(const TInstallProgressEvent& progress, TStringSource* language, int32_t percent,
                     const std::string& key, const std::string& name = "");
    std::string PackageListUrl(uint8_t update) const;
};
