// Package files: signed containers of application files with their places
// below the installation directory, and an optional command to run after.
#pragma once

#include "foundation/Unit_CryptFile.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/Events.h"
#include "platform/Object.h"
#include "platform/Process.h"
#include "platform/Streams.h"

#include <memory>
#include <string>
#include <vector>

class TVorlumePackageFile : public TSignedContainer {
public:
    // Reads and verifies the package: its signature ("invalid signature"),
    // the checksum of every embedded file ("invalid file checksum") and the
    // place of every file ("invalid file path: " + path). The caller keeps
    // the stream alive.
    TVorlumePackageFile(TStream& source, const TContainerKeys& keys);
    explicit TVorlumePackageFile(TStream& source) : TVorlumePackageFile(source, BuiltInContainerKeys()) {}

    // Writes every embedded file below targetDirectory (ending with a path
    // delimiter) and adds each relative path to installedFiles unless it is
    // there already (compared lower-cased).
    void ExtractTo(const std::string& targetDirectory, const TInstallProgressEvent& progress,
                   std::vector<std::string>& installedFiles);

    std::string AutoRunCommand;
};

// False for an entry path that could leave the installation directory: an
// absolute path, a drive, UNC or stream prefix (any colon), or a parent segment.
bool IsPackagePathContained(const std::string& part);

// The program and parameters of an autorun command: split at the first blank.
struct TAutoRunSplit {
    std::string Program;
    std::string Parameters;
};
TAutoRunSplit SplitAutoRunCommand(const std::string& command);

// Runs the package's autorun command from the installation directory and
// waits for it to end.
void RunAutoRunCommand(const std::string& targetDirectory, const std::string& command);
