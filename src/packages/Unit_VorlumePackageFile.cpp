// Opening, checking and unpacking package files.
#include "packages/Unit_VorlumePackageFile.h"

#include "packages/Unit_FileWorkers.h"
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_ZlibStream.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "foundation/Unit_UniCode.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Paths are written with "\"; a host without that delimiter gets "/".
std::string PlatformPath(std::string path) {
    if (!IsPathDelimiter('\\')) std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The index of a root key named "file" + a decimal number without leading
// zeros; -1 for any other name, -2 for a file-like name in another form.
int64_t FileKeyIndex(const std::string& keyName) {
    const std::string name = NormaliseKeyName(keyName);
    if (name.size() < 5 || name.compare(0, 4, "FILE") != 0) return -1;
    const std::string digits = name.substr(4);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    if ((digits.size() > 1 && digits[0] == '0') || digits.size() > 9) return -2;
    return std::stoll(digits);
}

// The file being unpacked: a short write names the file and the system's
// reason; a file whose run is stopped ends at its next write.
class TReportingTarget : public TStream {
public:
    TReportingTarget(TStream& file, const std::string& name, const std::function<bool()>& stopping)
        : FFile(file), FName(name), FStopping(stopping) {}
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        if (FStopping()) throw TStopped();
        // The rest of a short write is tried again, so that the failing call's reason is the one named.
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        for (int32_t done = 0; done < count;) {
            const int32_t n = FFile.Write(bytes + done, count - done);
            if (n <= 0) throw EWriteError("cannot write " + PrintableText(FName) + ": " + LastFileErrorText());
            done += n;
        }
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FFile.Seek(offset, origin); }

    struct TStopped {};

private:
    TStream& FFile;
    const std::string& FName;
    const std::function<bool()>& FStopping;
};

std::string Megabytes(uint64_t bytes, bool roundUp) {
    constexpr uint64_t kMB = 1 << 20;
    return std::to_string(bytes / kMB + (roundUp && bytes % kMB ? 1 : 0)) + " MB";
}

}  // namespace

TVorlumePackageFile::TVorlumePackageFile(TStream& source, const TContainerKeys& keys)
    : TSignedContainer(source, keys),
      FSharedSource(source.SharedReads()) {
    TDataKey& root = DataFile->Root();
    if (root.HasKey("autoruncommand")) root.GetString("autoruncommand", AutoRunCommand);
    CheckFileList();
    CheckEntries();
    // Unpacking needs only the entries: the key tree is released before the
    // paths are compared, so the two never take memory together.
    DataFile.reset();
    std::vector<std::string> paths;
    paths.reserve(Entries.size());
    for (const TPackageEntry& entry : Entries) paths.push_back(entry.RelativePath);
    CheckPackagePathsDistinct(paths);
}

// The embedded files are exactly those the signed tree names, in both directions.
void TVorlumePackageFile::CheckFileList() {
    const int32_t count = FileList->Count();
    std::vector<bool> named(static_cast<size_t>(count), false);
    for (const auto& key : DataFile->Root().Keys) {
        const int64_t index = FileKeyIndex(key->Name);
        if (index == -1) continue;
        if (index < 0 || index >= count || named[static_cast<size_t>(index)])
            throw Exception("invalid file list: the signed tree names " + PrintableText(key->Name) + ", which the " +
                            std::to_string(count) + " embedded files do not match");
        named[static_cast<size_t>(index)] = true;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!named[static_cast<size_t>(i)])
            throw Exception("invalid file list: embedded file " + std::to_string(i) +
                            " is not named by the signed tree");
        if (NormaliseKeyName(FileList->GetItem(i).Name) != "FILE" + std::to_string(i))
            throw Exception("invalid file list: embedded file " + std::to_string(i) + " is listed as " +
                            PrintableText(FileList->GetItem(i).Name));
    }
}

void TVorlumePackageFile::CheckEntries() {
    // The files' digests are taken by the workers while this thread checks
    // each entry in order; a file's digest is waited for at its own turn.
    const int32_t count = FileList->Count();
    const int32_t threads = Threads(count);
    std::vector<TSHA256Digest> digests(static_cast<size_t>(count));
    std::vector<std::vector<uint8_t>> pieces(static_cast<size_t>(std::max(1, std::min(threads, count))),
                                             std::vector<uint8_t>(65536));
    TFileWorkers workers(count, threads);  // ends before what its work uses
    workers.Start([&](int32_t index, int32_t worker) {
        digests[static_cast<size_t>(index)] =
            FileSHA256(*FileList->GetItem(index).Stream, pieces[static_cast<size_t>(worker)]);
    });
    Entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        TDataKey& fileKey = DataFile->Root().GetKey("file" + std::to_string(i));
        TPackageEntry entry;
        fileKey.GetString("directory", entry.Directory);
        fileKey.GetString("filename", entry.FileName);
        entry.RelativePath = PackageRelativePath(entry.Directory, entry.FileName);
        const std::string problem = PackagePathProblem(entry.Directory, entry.FileName);
        if (!problem.empty())
            throw Exception("invalid file path: " + PrintableText(entry.RelativePath) + " (" + problem + ")");
        if (std::exception_ptr failure = workers.Wait(i)) std::rethrow_exception(failure);
        CheckFileDigest(fileKey, digests[static_cast<size_t>(i)], true, entry.RelativePath);
        if (!RecordedFileSize(fileKey, entry.Size, entry.RelativePath))
            throw Exception("invalid file size: " + PrintableText(entry.RelativePath) + " (none recorded)");
        Entries.push_back(std::move(entry));
    }
}

int32_t TVorlumePackageFile::UnpackingThreads() const { return Threads(FileList->Count()); }

int32_t TVorlumePackageFile::Threads(int32_t count) const {
    // Readers share the package only where its stream lets them.
    if (!FSharedSource) return 1;
    return Workers > 0 ? std::min(Workers, count) : TFileWorkers::DefaultThreads(count);
}

uint64_t TVorlumePackageFile::UnpackedSize() const {
    uint64_t total = 0;
    for (const TPackageEntry& entry : Entries) total = entry.Size > UINT64_MAX - total ? UINT64_MAX : total + entry.Size;
    return total;
}

void TVorlumePackageFile::CheckFreeSpace(const std::string& targetDirectory) const {
    uint64_t available = 0;
    std::string volume;
    const uint64_t needed = UnpackedSize();
    if (needed == 0 || !VolumeFreeSpace(PlatformPath(targetDirectory), available, volume)) return;
    if (needed > available)
        throw Exception("not enough disk space: the package needs " + Megabytes(needed, true) + " on " + volume +
                        ", " + Megabytes(available, false) + " free");
}

// Writes one package's files from worker threads: each worker has its own
// inflate state and buffers; the folders are made once each, one at a time.
class TVorlumePackageFile::TExtraction {
public:
    TExtraction(TVorlumePackageFile& package, const std::string& targetDirectory, TUndoJournal* journal,
                int32_t workers)
        : FPackage(package), FTarget(targetDirectory), FJournal(journal), FCreated(package.Entries.size()) {
        for (int32_t w = 0; w < workers; ++w) FInflaters.push_back(std::make_unique<TInflater>(kWriteSize));
    }

    void Write(int32_t index, int32_t worker, TFileWorkers& workers) {
        const TPackageEntry& entry = FPackage.Entries[static_cast<size_t>(index)];
        const std::string dir = Folder(entry);
        const std::string path = dir + PlatformPath(entry.FileName);
        const bool freshFolder = PrepareDirectory(dir);
        if (FJournal) {
            FJournal->BeforeWriteFile(path);
        } else if (!freshFolder && PathKind(path) != TPathKind::None && !workers.WaitForTurn(index)) {
            // Without a journal nothing could bring back a file that is
            // replaced: it is replaced only once every file before it is
            // written, and not at all when the run stops first.
            return;
        }
        const std::function<bool()> stopping = [&workers, index] { return workers.Stopping(index); };
        TUniCodeFileStream file(path, fmCreate);
        FCreated[static_cast<size_t>(index)] = true;
        TReportingTarget target(file, entry.RelativePath, stopping);
        // Each file has its own reader over the package's bytes in memory.
        TStream& data = *FPackage.FileList->GetItem(index).Stream;
        data.SetPosition(0);
        try {
            FInflaters[static_cast<size_t>(worker)]->Inflate(data, target, entry.Size, entry.RelativePath);
        } catch (const TReportingTarget::TStopped&) {
        }
    }

    // Without a journal, the files written from index on are removed again, as
    // if the run had ended before them: they are all new (a file that was
    // there already is replaced only at its turn). So are the folders this run
    // made that are left empty, deepest first.
    void RemoveFrom(int32_t index, const TFileWorkers& workers) {
        if (FJournal) return;  // the journal's rollback undoes them all
        for (size_t i = static_cast<size_t>(index); i < FCreated.size(); ++i)
            if (workers.Started(static_cast<int32_t>(i)) && FCreated[i])
                DeleteFileByName(Folder(FPackage.Entries[i]) + PlatformPath(FPackage.Entries[i].FileName));
        // Each folder was made after its parent.
        for (auto dir = FMade.rbegin(); dir != FMade.rend(); ++dir) RemoveEmptyDirectory(*dir);
    }

    // Large enough that most files reach the disk in one write; bounded per worker.
    static constexpr int32_t kWriteSize = 131072;

private:
    std::string Folder(const TPackageEntry& entry) const {
        return IncludeTrailingPathDelimiter(PlatformPath(FTarget + entry.Directory));
    }

    // Makes the folder once per run; true when this run made it, so that
    // nothing in it was there before.
    bool PrepareDirectory(const std::string& dir) {
        std::lock_guard<std::mutex> lock(FFolderMutex);
        if (const auto found = FReady.find(dir); found != FReady.end()) return found->second;
        bool fresh = false;
        if (FJournal) {
            FJournal->ForceDirectories(dir);
        } else {
            const size_t before = FMade.size();
            ForceDirectoriesUTF8(dir, &FMade);
            fresh = FMade.size() > before;
        }
        FReady.emplace(dir, fresh);
        return fresh;
    }

    TVorlumePackageFile& FPackage;
    const std::string FTarget;
    TUndoJournal* FJournal;
    std::vector<std::unique_ptr<TInflater>> FInflaters;
    std::vector<uint8_t> FCreated;  // per file: open for writing (each worker sets its own files')
    std::mutex FFolderMutex;
    std::unordered_map<std::string, bool> FReady;  // folders made or found: made by this run
    std::vector<std::string> FMade;  // without a journal: every folder this run made, in that order
};

void TVorlumePackageFile::ExtractTo(const std::string& targetDirectory,
                                    const TInstallProgressEvent& progress,
                                    std::vector<std::string>& installedFiles, TUndoJournal* journal) {
    CheckFreeSpace(targetDirectory);
    const int32_t count = FileList->Count();
    // The paths already listed, lower-cased once, so that each new path is
    // one look-up however many files the list holds.
    std::unordered_set<std::string> listed;
    listed.reserve(installedFiles.size() + static_cast<size_t>(count));
    for (const std::string& f : installedFiles) listed.insert(LowerCase(f));

    const int32_t threads = Threads(count);
    // The workers end (and are joined) before what they write with goes.
    TExtraction extraction(*this, targetDirectory, journal, std::max(1, std::min(threads, count)));
    TFileWorkers workers(count, threads);
    workers.Start([&](int32_t index, int32_t worker) { extraction.Write(index, worker, workers); });
    // Progress and the first failure in file order, on this thread.
    int32_t i = 0;
    try {
        for (; i < count; ++i) {
            if (progress) progress(i * 100 / count, "");
            const TPackageEntry& entry = Entries[static_cast<size_t>(i)];
            if (listed.insert(LowerCase(entry.RelativePath)).second) installedFiles.push_back(entry.RelativePath);
            if (std::exception_ptr failure = workers.Wait(i)) {
                ++i;  // the failing file stays as far as it was written
                std::rethrow_exception(failure);
            }
        }
    } catch (...) {
        workers.StopFrom(i);
        workers.Join();
        extraction.RemoveFrom(i, workers);
        throw;
    }
    workers.Join();
    if (progress) progress(100, "");
}

void VerifyPackageFile(TStream& source, const TContainerKeys& keys) { TVorlumePackageFile package(source, keys); }

namespace {
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }
}  // namespace

std::string PackageFailureText(const std::string& packageName, const std::string& failure) {
    return ContainerFailureText("package", packageName, failure);
}

std::string ContainerFailureText(const std::string& kind, const std::string& name, const std::string& failure) {
    const std::string package = kind + " \"" + name + "\"";
    if (failure == "invalid signature") return package + " is signed by another key";
    // The key tree's cipher and digest fail alike for another pass phrase.
    if (failure == "encryption error" || failure == "checksum error")
        return package + " cannot be deciphered: it was made with another pass phrase";
    const std::string checksum = "invalid file checksum: ", path = "invalid file path: ";
    if (StartsWith(failure, checksum))
        return "file \"" + failure.substr(checksum.size()) + "\" of " + package + " does not match its checksum";
    if (StartsWith(failure, path)) {
        // "invalid file path: <path> (<cause>)"
        const size_t open = failure.rfind(" (");
        if (open != std::string::npos && open > path.size() && failure.back() == ')') {
            const std::string file = failure.substr(path.size(), open - path.size());
            const std::string cause = failure.substr(open + 2, failure.size() - open - 3);
            return "file path \"" + file + "\" of " + package + " " +
                   (cause == "it leaves the installation directory" ? "leaves the installation directory"
                                                                     : "is refused: " + cause);
        }
    }
    return package + ": " + failure;
}

TAutoRunSplit SplitAutoRunCommand(const std::string& command) {
    const size_t blank = command.find(' ');
    if (blank == std::string::npos) return {command, ""};
    return {command.substr(0, blank), command.substr(blank + 1)};
}

void RunAutoRunCommand(const std::string& targetDirectory, const std::string& command) {
    const TAutoRunSplit split = SplitAutoRunCommand(command);
    RunAndWait(targetDirectory + split.Program, split.Parameters, targetDirectory, false);
}
