// Package files: signed containers of application files with their places
// below the installation directory, and an optional command to run after.
#pragma once

#include "foundation/Unit_CryptFile.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_PackagePaths.h"
#include "platform/Events.h"
#include "platform/Object.h"
#include "platform/Process.h"
#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TUndoJournal;

// One embedded file of a checked package, as the signed tree names it.
struct TPackageEntry {
    std::string Directory;     // relative to the installation directory; may be empty
    std::string FileName;
    std::string RelativePath;  // the directory, "\" unless it ends with a delimiter, the file name
    uint64_t Size = 0;         // the unpacked size the signed tree records
};

class TVorlumePackageFile : public TSignedContainer {
public:
    // Reads and checks the whole package; nothing is written. Refused: a
    // signature that does not hold over the key tree ("invalid signature",
    // checked before the tree is built); an embedded-file list that is not
    // exactly the one the signed tree names ("invalid file list: ..."); a file
    // without its checksum or whose bytes differ from it ("invalid file
    // checksum: " + path); a file without a valid recorded size ("invalid file
    // size: " + path); a place that leaves the target, names a device, would
    // be renamed by Windows or is another file's place too ("invalid file
    // path: " + path + the cause). The caller keeps the stream alive. Once
    // checked, the key tree is released (DataFile is null): Entries and
    // AutoRunCommand hold what unpacking needs.
    TVorlumePackageFile(TStream& source, const TContainerKeys& keys);
    explicit TVorlumePackageFile(TStream& source) : TVorlumePackageFile(source, BuiltInContainerKeys()) {}

    // The sum of the recorded sizes of all files.
    uint64_t UnpackedSize() const;
    // Raises "not enough disk space: ..." when the volume of targetDirectory
    // has less room than the unpacked files need. Passes when the system
    // cannot tell.
    void CheckFreeSpace(const std::string& targetDirectory) const;

    // Checks the free space, then writes every embedded file below
    // targetDirectory (ending with a path delimiter) and adds each relative
    // path to installedFiles unless it is there already (compared
    // lower-cased). A file is held to its recorded size; a failed write names
    // the file and the system's reason. With a journal, every folder and file
    // is recorded there before it is written.
    //
    // The files are written by worker threads (Workers); progress is reported
    // on the calling thread, file by file in their order, and the failure
    // raised is that of the first file in order that fails. Without a journal
    // the files before it stay, the failing file as far as it was written,
    // and the files after it are as they were before the call: what a worker
    // wrote there is removed again, and a file that was there already is
    // replaced only once every file before it is written.
    void ExtractTo(const std::string& targetDirectory, const TInstallProgressEvent& progress,
                   std::vector<std::string>& installedFiles, TUndoJournal* journal = nullptr);

    std::string AutoRunCommand;
    std::vector<TPackageEntry> Entries;  // entry i describes embedded file i
    // Threads that write the files; 0 takes TFileWorkers::DefaultThreads (as
    // the check of the files' digests does). A package whose stream does not
    // let several threads read it (TStream::SharedReads) is read on one.
    int32_t Workers = 0;
    // The threads ExtractTo writes with, as Workers and the stream decide.
    int32_t UnpackingThreads() const;

private:
    class TExtraction;

    void CheckFileList();
    void CheckEntries();
    int32_t Threads(int32_t count) const;

    bool FSharedSource;
};

// Reads and checks a package completely, as the constructor does, and frees it again.
void VerifyPackageFile(TStream& source, const TContainerKeys& keys);

// The refusal of a package in words a person can act on, naming the package:
// "package "samples" is signed by another key", "... cannot be deciphered: it
// was made with another pass phrase", "file "x" of package "samples" does not
// match its checksum", "file path "..\x" of package "samples" leaves the
// installation directory". Other failures keep their message after the name.
std::string PackageFailureText(const std::string& packageName, const std::string& failure);
// The same words for any container, its kind ("package", "container") first.
std::string ContainerFailureText(const std::string& kind, const std::string& name, const std::string& failure);

// The program and parameters of an autorun command: split at the first blank.
struct TAutoRunSplit {
    std::string Program;
    std::string Parameters;
};
TAutoRunSplit SplitAutoRunCommand(const std::string& command);

// Runs the package's autorun command from the installation directory and
// waits for it to end.
void RunAutoRunCommand(const std::string& targetDirectory, const std::string& command);
