// Packages written by several worker threads: progress and the first failure
// come in file order on the calling thread, and a failed or stopped run
// leaves nothing of the files after the one it stopped at.
#include "ContainerFixtures.h"
#include "FileTree.h"
#include "TempDirectory.h"
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "foundation/Unit_UniCode.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Slash(std::string path) {
    for (char& c : path)
        if (c == '\\') c = fs::path::preferred_separator;
    return path;
}

// Bytes that differ from file to file and compress a little.
std::vector<uint8_t> Content(int32_t index, size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t x = 2463534242u + static_cast<uint32_t>(index);
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        data[i] = static_cast<uint8_t>(i % 7 == 0 ? x : 'a' + x % 4);
    }
    return data;
}

// The bytes of file i of AddFiles: every fifth is larger than one write of a worker.
std::vector<uint8_t> FileContent(int32_t index) { return Content(index, index % 5 == 0 ? 300000 + index : 100 + 37 * index); }

// A file whose packed bytes and recorded size are given, checksum over the packed bytes.
void AddRawFile(TContainerBuilder& builder, const std::string& fileName, const std::vector<uint8_t>& packed,
                uint64_t size) {
    const std::string name = "file" + std::to_string(builder.Writer.Files.size());
    builder.Writer.Files.push_back({name, packed, static_cast<int32_t>(size)});
    const TSHA256Digest sum = SHA256Digest(packed.data(), packed.size());
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>(name));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("size", std::to_string(size)));
    key.AddKey(std::make_unique<TStringDataKey>("directory", "data"));
    key.AddKey(std::make_unique<TStringDataKey>("filename", fileName));
}

// Files 0 to count-1 in a few nested folders, named by their index.
std::vector<std::string> AddFiles(TContainerBuilder& builder, int32_t first, int32_t count,
                                  std::map<std::string, std::string>* expected = nullptr) {
    static const char* const folders[] = {"", "lib", "lib\\plugins", "share\\doc"};
    std::vector<std::string> paths;
    for (int32_t i = first; i < first + count; ++i) {
        const std::string folder = folders[i % 4], name = "f" + std::to_string(i) + ".bin";
        const std::vector<uint8_t> data = FileContent(i);
        builder.AddPackageFile(folder, name, data);
        paths.push_back(folder.empty() ? name : folder + "\\" + name);
        if (expected) (*expected)[Slash(paths.back())] = std::string(data.begin(), data.end());
    }
    return paths;
}

TEST(PackageWorkers, EveryFileArrivesWholeWithProgressInOrderOnTheCallingThread) {
    struct Case { int32_t files, workers; };
    for (const Case c : {Case{50, 3}, Case{1, 4}, Case{6, 1}}) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.workers) + " workers");
        TContainerBuilder builder;
        std::map<std::string, std::string> expected;
        const std::vector<std::string> paths = AddFiles(builder, 0, c.files, &expected);
        auto stream = SaveSigned(builder);
        TVorlumePackageFile package(*stream, TestKeys());
        package.Workers = c.workers;
        TTempDirectory dir;
        std::vector<int32_t> percents, wanted;
        std::set<std::thread::id> callers;
        std::vector<std::string> installed;
        package.ExtractTo(dir.Path(), [&](int32_t percent, const std::string&) {
            callers.insert(std::this_thread::get_id());
            percents.push_back(percent);
        }, installed);
        EXPECT_EQ(callers, std::set<std::thread::id>{std::this_thread::get_id()});
        for (int32_t i = 0; i < c.files; ++i) wanted.push_back(i * 100 / c.files);
        wanted.push_back(100);
        EXPECT_EQ(percents, wanted);
        EXPECT_EQ(installed, paths);
        std::map<std::string, std::string> files = Tree(dir.Path());
        std::erase_if(files, [](const auto& f) { return f.second == "<dir>"; });
        EXPECT_EQ(files, expected);
    }
}

// A package of count files in which file lateIndex fails only at its end
// (it unpacks one byte short of its recorded size) and file quickIndex, after
// it, fails at once (its compressed data is cut).
struct TFailingPackage {
    std::vector<std::string> Paths;
    std::unique_ptr<TMemoryStream> Stream;
    std::string Failure;
    TFailingPackage(int32_t count, int32_t lateIndex, int32_t quickIndex) {
        TContainerBuilder builder;
        for (int32_t i = 0; i < count; ++i) {
            if (i == lateIndex) {
                const std::vector<uint8_t> big = Content(i, 6 << 20);
                AddRawFile(builder, "late.bin", ZlibCompress(big.data(), big.size()), big.size() + 1);
                Paths.push_back("data\\late.bin");
                Failure = "data\\late.bin unpacks to " + std::to_string(big.size()) +
                          " bytes, short of its recorded size of " + std::to_string(big.size() + 1);
            } else if (i == quickIndex) {
                const std::vector<uint8_t> whole = ZlibCompress(Content(i, 70000).data(), 70000);
                AddRawFile(builder, "cut.bin", std::vector<uint8_t>(whole.begin(), whole.end() - 8), 70000);
                Paths.push_back("data\\cut.bin");
            } else {
                Paths.push_back(AddFiles(builder, i, 1).front());
            }
        }
        Stream = SaveSigned(builder);
    }
};

TEST(PackageWorkers, TheFirstFailingFileInOrderIsReportedAndWhatCameAfterItIsRemoved) {
    TFailingPackage failing(14, 9, 11);
    TVorlumePackageFile package(*failing.Stream, TestKeys());
    package.Workers = 4;
    TTempDirectory dir;
    std::vector<std::string> installed;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception, failing.Failure);
    // As one thread would leave it: the files before, the failing one, none after.
    const std::vector<std::string> upToFailure(failing.Paths.begin(), failing.Paths.begin() + 10);
    EXPECT_EQ(installed, upToFailure);
    for (size_t i = 0; i < failing.Paths.size(); ++i)
        EXPECT_EQ(fs::exists(fs::path(dir.Path()) / Slash(failing.Paths[i])), i < 10) << failing.Paths[i];
}

TEST(PackageWorkers, WithoutAJournalTheFoldersMadeForFilesAfterTheFailureAreRemovedAgain) {
    // The workers run ahead into new and existing folders while a 6 MiB file
    // unpacks that fails at its end.
    TContainerBuilder builder;
    builder.AddPackageFile("", "first.bin", Content(0, 100));
    const std::vector<uint8_t> big = Content(1, 6 << 20);
    AddRawFile(builder, "late.bin", ZlibCompress(big.data(), big.size()), big.size() + 1);
    const std::vector<std::string> later = {"new\\deeper", "old", "empty", "new\\other\\deepest"};
    for (size_t i = 0; i < later.size(); ++i)
        builder.AddPackageFile(later[i], "f" + std::to_string(i) + ".bin", Content(static_cast<int32_t>(i) + 2, 200));
    const auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    package.Workers = 4;
    TTempDirectory dir;
    const fs::path root(dir.Path());
    fs::create_directories(root / "old");
    std::ofstream(root / "old" / "keep.txt") << "kept";
    fs::create_directories(root / "empty");
    std::vector<std::string> installed;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception,
                  "data\\late.bin unpacks to 6291456 bytes, short of its recorded size of 6291457");
    // What was there stays, the failing file's folder holds it, nothing else is left.
    std::map<std::string, std::string> tree = Tree(dir.Path());
    tree.erase(Slash("data\\late.bin"));
    const std::vector<uint8_t> first = Content(0, 100);
    EXPECT_EQ(tree, (std::map<std::string, std::string>{{"data", "<dir>"}, {"empty", "<dir>"},
                                                         {"first.bin", std::string(first.begin(), first.end())},
                                                         {"old", "<dir>"}, {Slash("old\\keep.txt"), "kept"}}));
}

TEST(PackageWorkers, WithoutAJournalTheFilesAfterTheStopKeepTheBytesTheyHadBefore) {
    // While a 6 MiB file is unpacked, the workers run ahead onto files that
    // are there already; the run stops at that file's failure, or at the
    // progress call after it.
    TFailingPackage failing(14, 9, 11);
    TContainerBuilder slowBuilder;
    std::vector<std::string> slowPaths = AddFiles(slowBuilder, 0, 6);
    slowBuilder.AddPackageFile("data", "big.bin", Content(6, 6 << 20));
    slowPaths.push_back("data\\big.bin");
    for (const std::string& path : AddFiles(slowBuilder, 7, 7)) slowPaths.push_back(path);
    const auto slow = SaveSigned(slowBuilder);

    struct Case {
        const char* name;
        TMemoryStream& stream;
        const std::vector<std::string>& paths;
        int32_t raisingCall;  // the progress call that raises, 0 for none
        std::string failure;
        size_t written;  // files 0 to written-1 are the run's
    };
    for (const Case& c : {Case{"failing file", *failing.Stream, failing.Paths, 0, failing.Failure, 10},
                          Case{"raising progress", *slow, slowPaths, 8, "cancelled", 7}}) {
        SCOPED_TRACE(c.name);
        TVorlumePackageFile package(c.stream, TestKeys());
        package.Workers = 4;
        TTempDirectory dir;
        const auto place = [&](size_t i) { return fs::path(dir.Path()) / Slash(c.paths[i]); };
        // Older copies of a file before the stop and of two after it.
        const std::set<size_t> older = {3, c.written, c.written + 2};
        for (const size_t i : older) {
            fs::create_directories(place(i).parent_path());
            std::ofstream(place(i), std::ios::binary) << "older copy of " << i;
        }
        std::vector<std::string> installed;
        int32_t calls = 0;
        EXPECT_RAISES(package.ExtractTo(dir.Path(), [&](int32_t, const std::string&) {
            if (++calls == c.raisingCall) throw Exception("cancelled");
        }, installed), Exception, c.failure);

        const std::vector<uint8_t> third = FileContent(3);
        EXPECT_EQ(FileBytes(place(3)), std::string(third.begin(), third.end()));
        for (size_t i = 0; i < c.paths.size(); ++i) {
            if (i < c.written) EXPECT_TRUE(fs::exists(place(i))) << c.paths[i];
            else if (older.count(i)) EXPECT_EQ(FileBytes(place(i)), "older copy of " + std::to_string(i));
            else EXPECT_FALSE(fs::exists(place(i))) << c.paths[i];
        }
    }
}

TEST(PackageWorkers, AFailedRunWithAJournalIsPutBackWhole) {
    TFailingPackage failing(14, 10, 12);
    TVorlumePackageFile package(*failing.Stream, TestKeys());
    package.Workers = 4;
    TTempDirectory dir;
    // An older copy of a file the package replaces, and one it does not know.
    fs::create_directories(fs::path(dir.Path()) / "lib");
    std::ofstream(fs::path(dir.Path()) / Slash(failing.Paths[1])) << "older copy";
    std::ofstream(fs::path(dir.Path()) / "lib" / "own.txt") << "the user's";
    const std::map<std::string, std::string> before = Tree(dir.Path());

    TUndoJournal journal;
    std::vector<std::string> installed;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed, &journal), Exception, failing.Failure);
    EXPECT_TRUE(journal.Rollback()) << ::testing::PrintToString(journal.Problems());
    EXPECT_EQ(Tree(dir.Path()), before);
}

TEST(PackageWorkers, AProgressCallbackThatRaisesEndsTheRunBeforeThatFile) {
    TContainerBuilder builder;
    const std::vector<std::string> paths = AddFiles(builder, 0, 24);
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    package.Workers = 4;
    TTempDirectory dir;
    std::vector<std::string> installed;
    int32_t calls = 0;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), [&](int32_t, const std::string&) {
        if (++calls == 7) throw Exception("cancelled");
    }, installed), Exception, "cancelled");
    // Called before file 6: files 0 to 5 are written, no other.
    EXPECT_EQ(installed, std::vector<std::string>(paths.begin(), paths.begin() + 6));
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(fs::exists(fs::path(dir.Path()) / Slash(paths[i])), i < 6) << paths[i];
}

// A stream of its own kind over bytes held elsewhere in memory, which it
// lets several threads read.
class TBorrowedBytes : public TStream {
public:
    explicit TBorrowedBytes(TMemoryStream& bytes) : FBytes(bytes.Memory()), FSize(bytes.GetSize()) {}
    int32_t Read(void* buffer, int32_t count) override {
        const auto n = static_cast<int32_t>(std::clamp<int64_t>(FSize - FPosition, 0, std::max(count, 0)));
        std::copy_n(FBytes + FPosition, n, static_cast<uint8_t*>(buffer));
        FPosition += n;
        return n;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        return FPosition = SeekedPosition(FPosition, FSize, offset, origin);
    }
    const uint8_t* SharedBytes() const override { return FBytes; }

private:
    const uint8_t* FBytes;
    int64_t FSize, FPosition = 0;
};

TEST(PackageWorkers, APackageIsUnpackedOnSeveralWorkersWhereItsStreamLetsThemShareIt) {
    TContainerBuilder builder;
    std::map<std::string, std::string> expected;
    AddFiles(builder, 0, 12, &expected);
    const auto memory = SaveSigned(builder);
    TTempDirectory dir;
    memory->SaveToStream(*std::make_unique<TUniCodeFileStream>(dir / "package.dat", fmCreate));
    TBorrowedBytes borrowed(*memory);
    TUniCodeFileStream file(dir / "package.dat", fmOpenRead | fmShareDenyWrite);

    struct Case { const char* name; TStream& stream; int32_t threads; };
    for (const Case& c : {Case{"memory", *memory, 4}, Case{"own kind in memory", borrowed, 4}, Case{"file", file, 1}}) {
        SCOPED_TRACE(c.name);
        c.stream.SetPosition(0);
        TVorlumePackageFile package(c.stream, TestKeys());
        package.Workers = 4;
        EXPECT_EQ(package.UnpackingThreads(), c.threads);
        TTempDirectory target;
        std::vector<std::string> installed;
        package.ExtractTo(target.Path(), nullptr, installed);
        std::map<std::string, std::string> files = Tree(target.Path());
        std::erase_if(files, [](const auto& f) { return f.second == "<dir>"; });
        EXPECT_EQ(files, expected);
    }
}

TEST(PackageWorkers, TheCheckNamesTheFirstFileInOrderThatDiffersFromItsChecksum) {
    // File 3 is large, so its digest is taken last; file 8 differs as well.
    TContainerBuilder builder;
    AddFiles(builder, 0, 3);
    builder.AddPackageFile("big", "third.bin", Content(3, 4 << 20));
    AddFiles(builder, 4, 8);
    for (const size_t i : {size_t(3), size_t(8)}) builder.Writer.Files[i].Data.back() ^= 1;
    auto stream = SaveSigned(builder);
    EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file checksum: big\\third.bin");
}

}  // namespace
