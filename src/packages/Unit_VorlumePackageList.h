// The package entries of the update client and the reading of package lists:
// the list the program carries and the update server's answer. Portable, so
// the list reading also runs in the host build; the requests and the runs on
// these packages are the Windows build's (Unit_VorlumeUpdater).
#pragma once

#include "BuildSettings.h"
#include "foundation/Unit_IntObjectMap.h"
#include "platform/Events.h"
#include "platform/Object.h"
#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class THttpTransfer;
class TXMLNode;

class TUndoJournal;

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
    // With a journal, every file and folder written is recorded in it first.
    void Install(const std::string& directory, const TInstallProgressEvent& progress,
                 TUndoJournal* journal = nullptr);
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

// The packages in order of first appearance, their index by id, and the
// install options that filter the carried list and go to the server.
class TVorlumePackageList : public TObject {
public:
    TVorlumePackageList(bool includeFlagged, bool embedded);
    ~TVorlumePackageList() override;
    TVorlumePackageList(const TVorlumePackageList&) = delete;
    TVorlumePackageList& operator=(const TVorlumePackageList&) = delete;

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
    // Takes the server's package list in stream, from its position, into the
    // packages' server fields; raises on a text that is no package list,
    // keeping what was taken before.
    void ReadServerList(TStream& stream);

    std::vector<std::unique_ptr<TVorlumeUpdaterPackage>> Packages;
    std::unique_ptr<TIntObjectMap> PackageIndex;
    bool IncludeFlagged;
    bool Embedded;
    std::vector<std::string> Options;
};
