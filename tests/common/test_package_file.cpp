// Package files: checks before anything is written, unpacking below the
// target directory, the installed-files list, progress and the autorun split.
#include "ContainerFixtures.h"
#include "TempDirectory.h"
#include "packages/Unit_VorlumePackageFile.h"

#include "platform/Text.h"

#include <filesystem>
#include <functional>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, since the stream is not checked;
// comparing it with non-empty expected bytes then fails the test. Binary mode keeps line ends as
// they are on disk.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Goes through a u8string so that the bytes are taken as UTF-8. A path built from a plain
// std::string would be read in the platform's narrow encoding, which on Windows need not be UTF-8.
fs::path Native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool IsEmptyDirectory(const TTempDirectory& dir) { return fs::is_empty(Native(dir.Path())); }

struct TExtraction {
    // Goes in as the list from before the run and comes out with the new entries added behind it.
    std::vector<std::string> Installed;
    std::vector<int32_t> Progress;
};

// Runs one extraction and keeps what it reports. The callback and ExtractTo both write into the
// same result, one to Progress and the other to Installed, so result has to exist before the call.
// Each progress message is expected to be empty.
TExtraction ExtractAll(TVorlumePackageFile& package, const TTempDirectory& dir,
                       std::vector<std::string> installed = {}) {
    TExtraction result{std::move(installed), {}};
    package.ExtractTo(dir.Path(), [&](int32_t percent, const std::string& message) {
        EXPECT_EQ(message, "");
        result.Progress.push_back(percent);
    }, result.Installed);
    return result;
}

TEST(PackageFile, UnpacksFilesBelowTheTargetAndRecordsThem) {
    TContainerBuilder builder;
    builder.AddPackageFile("examples", "demo.stl", Bytes("solid demo"));
    builder.AddPackageFile("", "readme.txt", Bytes("read me"));
    // The directory already ends in a delimiter, so the recorded path has to be lib/tables.bin,
    // with the slash kept as given.
    builder.AddPackageFile("lib/", "tables.bin", std::vector<uint8_t>(32768 * 2, 0x5A));
    builder.AddPackageFile("bin", "a.dll", Bytes("new library"));
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    EXPECT_EQ(package.AutoRunCommand, "");

    TTempDirectory dir;
    const fs::path root = Native(dir.Path());
    fs::create_directories(root / "bin");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // extraction opens it. At 100000 bytes against 11 new ones, a file that was overwritten but
    // not cut to length would still show a tail of 'o' in the last check.
    std::ofstream(root / "bin" / "a.dll") << std::string(100000, 'o');  // a larger old file

    const TExtraction result = ExtractAll(package, dir, {"Bin\\A.dll"});
    // Four files give one call before each, at i * 100 / 4, and a closing 100.
    EXPECT_EQ(result.Progress, (std::vector<int32_t>{0, 25, 50, 75, 100}));
    // The list already had Bin\A.dll (compared without case); lib/ gets no second delimiter.
    EXPECT_EQ(result.Installed,
              (std::vector<std::string>{"Bin\\A.dll", "examples\\demo.stl", "readme.txt", "lib/tables.bin"}));
    EXPECT_EQ(ReadFile(root / "examples" / "demo.stl"), "solid demo");
    EXPECT_EQ(ReadFile(root / "readme.txt"), "read me");
    EXPECT_EQ(ReadFile(root / "lib" / "tables.bin"), std::string(32768 * 2, 0x5A));
    EXPECT_EQ(ReadFile(root / "bin" / "a.dll"), "new library");
}

TEST(PackageFile, EmptyPackageReportsOnlyTheEnd) {
    TContainerBuilder builder;
    builder.SetAutoRunCommand("setup.exe /quiet");
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    EXPECT_EQ(package.AutoRunCommand, "setup.exe /quiet");
    TTempDirectory dir;
    const TExtraction result = ExtractAll(package, dir);
    // With no file there is no per-file call, and only the closing 100 is left.
    EXPECT_EQ(result.Progress, std::vector<int32_t>{100});
    EXPECT_TRUE(result.Installed.empty());
    EXPECT_TRUE(IsEmptyDirectory(dir));
    std::vector<std::string> installed;
    EXPECT_NO_THROW(package.ExtractTo(dir.Path(), nullptr, installed));  // no callback
}

TEST(PackageFile, TreeChangedAfterSigningIsRefused) {
    TContainerBuilder builder;
    builder.AddPackageFile("bin", "app.exe", Bytes("program"));
    // The signature is taken before the autorun command is set, and this order is the point of the
    // test: the stream then carries a signature over a tree that lacks the command.
    const std::string signature = builder.Sign(TestSigningKey());
    builder.SetAutoRunCommand("app.exe /evil");
    auto stream = SaveWithSignature(builder, signature);
    EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid signature");
}

TEST(PackageFile, SwappedOrUncheckedPayloadIsRefused) {
    {
        TContainerBuilder builder;
        builder.AddPackageFile("", "a.txt", Bytes("good"));
        builder.AddPackageFile("bin", "app.exe", Bytes("genuine program"));
        // Index 1 is app.exe, the second file added. Its key in the tree still holds the checksum
        // of the genuine bytes, and signing happens only afterwards. The signature therefore fits,
        // and it is the checksum comparison that has to refuse the package.
        builder.Writer.Files[1].Data = ZlibCompress(Bytes("other program").data(), 13);
        auto stream = SaveSigned(builder);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file checksum: bin\\app.exe");
    }
    {
        // A file whose key carries no checksum at all.
        TContainerBuilder builder;
        // Built by hand to leave the sha256 entry out. The key has no size entry either, yet the
        // expected message is about the checksum, so that check has to report first.
        builder.Writer.Files.push_back({"file0", ZlibCompress(Bytes("x").data(), 1), 1});
        TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file0"));
        key.AddKey(std::make_unique<TStringDataKey>("directory", ""));
        key.AddKey(std::make_unique<TStringDataKey>("filename", "x.txt"));
        auto stream = SaveSigned(builder);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file checksum: x.txt");
    }
}

TEST(PackageFile, PathsLeavingTheTargetAreRefused) {
    struct Case { const char* directory; const char* fileName; };
    // The cases cover climbing out, rooted paths, drive and share prefixes, and a colon anywhere
    // in the name. In bin\..\.. the path goes one level down and two up, which ends one level
    // above the target. Names made only of dots and blanks, such as "..." and ". .", count as
    // leaving too.
    const Case refused[] = {
        {"..", "x.dll"},          {"bin\\..\\..", "x.dll"}, {"bin/../..", "x.dll"},
        {"\\Windows", "x.dll"},   {"/etc", "x"},             {"C:\\Windows", "x.dll"},
        {"C:", "x.dll"},          {"\\\\server\\share", "x"}, {"", "..\\x.dll"},
        {"", "C:x.dll"},          {"", "file.txt:stream"},   {"bin\\...", "x"},
        {"bin\\. .", "x"},
    };
    for (const Case& c : refused) {
        TContainerBuilder builder;
        // A good file comes first, so the refusal has to come from checking the whole list. It is
        // raised by the constructor, before there is any call to ExtractTo.
        builder.AddPackageFile("", "first.txt", Bytes("harmless"));
        builder.AddPackageFile(c.directory, c.fileName, Bytes("payload"));
        auto stream = SaveSigned(builder);
        std::string rel = c.directory;
        // Repeats the joining rule of the package: a backslash goes in only after a non-empty
        // directory without a closing delimiter. "bin/../.." and "x.dll" give bin/../..\x.dll,
        // while an empty directory leaves the bare file name.
        if (!rel.empty() && rel.back() != '\\' && rel.back() != '/') rel += '\\';
        SCOPED_TRACE(rel + c.fileName);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception,
                      "invalid file path: " + rel + c.fileName + " (it leaves the installation directory)");
    }
    // Dots within a name or at its start are harmless; only whole names made of dots lead upwards.
    for (const char* fine : {"bin", "a..b", "sub\\.hidden", "x/y/z", ".config"})
        EXPECT_TRUE(IsPackagePathContained(fine)) << fine;
}

TEST(PackageFile, DamagedZlibStreamRaisesAtThatFile) {
    TContainerBuilder builder;
    builder.AddPackageFile("", "good.txt", Bytes("intact"));
    const std::vector<uint8_t> whole = ZlibCompress(Bytes(std::string(70000, 'q')).data(), 70000);
    // A zlib stream ends with a four-byte check value, so dropping eight bytes removes that and
    // the end of the compressed data as well.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 8);
    // The checksum is taken over the cut bytes, so the constructor accepts the package and the
    // damage shows only when the file is unpacked.
    const TSHA256Digest sum = SHA256Digest(cut.data(), cut.size());
    builder.Writer.Files.push_back({"file1", cut, 70000});
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file1"));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("size", "70000"));
    key.AddKey(std::make_unique<TStringDataKey>("directory", "data"));
    key.AddKey(std::make_unique<TStringDataKey>("filename", "cut.bin"));
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    TTempDirectory dir;
    std::vector<std::string> installed;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception,
                  "invalid compressed data in data\\cut.bin");
    // Files before stay; the failing file's entry is in the list.
    EXPECT_EQ(ReadFile(Native(dir.Path()) / "good.txt"), "intact");
    // The entry is added before the file's data is complete, so a caller that cleans up by this
    // list also finds the half-written file.
    EXPECT_EQ(installed, (std::vector<std::string>{"good.txt", "data\\cut.bin"}));
}

// The signed tree stays as signed; only the unsigned file directory changes.
TEST(PackageFile, FileListMustBeExactlyTheOneTheTreeNames) {
    struct Case {
        const char* what;
        std::function<void(TContainerBuilder&)> change;
        const char* message;
    };
    // Each change hits a different comparison: a name in the tree without its file, a file without
    // its name in the tree, and a file at the right index under a wrong name. The added file is a
    // copy of file0, but it is reported by its position, 2.
    const Case cases[] = {
        {"only file 0 kept", [](TContainerBuilder& b) { b.Writer.Files.resize(1); },
         "invalid file list: the signed tree names file1, which the 1 embedded files do not match"},
        {"no file kept", [](TContainerBuilder& b) { b.Writer.Files.clear(); },
         "invalid file list: the signed tree names file0, which the 0 embedded files do not match"},
        {"a file added", [](TContainerBuilder& b) { b.Writer.Files.push_back(b.Writer.Files[0]); },
         "invalid file list: embedded file 2 is not named by the signed tree"},
        {"listed under another name", [](TContainerBuilder& b) { b.Writer.Files[1].Name = "setup"; },
         "invalid file list: embedded file 1 is listed as setup"},
    };
    for (const Case& c : cases) {
        TContainerBuilder builder;
        builder.SetAutoRunCommand("app.exe");
        builder.AddPackageFile("", "app.exe", Bytes("program"));
        builder.AddPackageFile("lib", "check.dll", Bytes("licence check"));
        const std::string signature = builder.Sign(TestSigningKey());
        // Has to run after Sign and before saving. The signature stays valid for the tree, so the
        // refusal can only come from comparing the file directory with it.
        c.change(builder);
        auto stream = SaveWithSignature(builder, signature);
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, c.message);
    }
    // A signed tree that names a file in another form than file + index.
    TContainerBuilder builder;
    builder.AddPackageFile("", "app.exe", Bytes("program"));
    // Read as a number, 00 would be index 0 and would seem to match the one embedded file. The
    // name has to match exactly, as "file0" does. This tree is signed after the key is added, so
    // its signature is valid.
    builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file00"));
    auto stream = SaveSigned(builder);
    EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception,
                  "invalid file list: the signed tree names file00, which the 1 embedded files do not match");
}

TEST(PackageFile, NamesWindowsWouldTurnIntoDevicesOrRenameAreRefused) {
    // The fields are std::string because one directory holds a zero byte. It is built with an
    // explicit length of 8; as a plain C string it would end after "bin".
    struct Case { std::string directory, fileName, cause; };
    // Device names are matched without case and on what stands before the first dot, less trailing
    // blanks: "lpt0.tar.gz" counts as lpt0 and "PRN .txt" as PRN. COM followed by a superscript
    // one, the bytes C2 B9 in UTF-8, is refused like COM1. The cause quotes the single name at
    // fault, which may be a directory.
    const Case refused[] = {
        {"", "NUL", "\"NUL\" is a reserved device name"},
        {"", "com1", "\"com1\" is a reserved device name"},
        {"bin", "Aux.dll", "\"Aux.dll\" is a reserved device name"},
        {"con", "x.txt", "\"con\" is a reserved device name"},
        {"", "lpt0.tar.gz", "\"lpt0.tar.gz\" is a reserved device name"},
        {"", "PRN .txt", "\"PRN .txt\" is a reserved device name"},
        {"", "CONOUT$", "\"CONOUT$\" is a reserved device name"},
        {"", "conin$.log", "\"conin$.log\" is a reserved device name"},
        {"", "COM\xC2\xB9", "\"COM\xC2\xB9\" is a reserved device name"},
        {"sub.", "x.txt", "a name ends with a dot or blank"},
        {"", "name. . ", "a name ends with a dot or blank"},
        {"bin\\.", "x.txt", "a name ends with a dot or blank"},
        {"", "tab\there", "a name holds a control character"},
        {std::string("bin\0evil", 8), "x", "a name holds a control character"},
        {"", "what?.txt", "a name holds a character that Windows does not allow in file names"},
        {"bin\\\\lib", "x", "an empty name between delimiters"},
        {"bin", "", "the file name is empty"},
    };
    for (const Case& c : refused) {
        TContainerBuilder builder;
        builder.AddPackageFile("", "first.txt", Bytes("harmless"));
        builder.AddPackageFile(c.directory, c.fileName, Bytes("payload"));
        auto stream = SaveSigned(builder);
        std::string rel = c.directory.empty() ? "" : c.directory + "\\";
        SCOPED_TRACE(rel + c.fileName);
        // The path passes through PrintableText because some of these names hold a tab or a zero
        // byte, which the message does not show raw.
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception,
                      "invalid file path: " + PrintableText(rel + c.fileName) + " (" + c.cause + ")");
    }
    // Near misses that have to stay allowed: COM10 has two digits, LPT has none, and the others
    // only begin with a device name or hold dots in harmless places.
    for (const char* fine : {"COM10", "console.txt", "nul_file", "CON-1", "auxiliary", "LPT", "a..b", ".config"})
        EXPECT_EQ(PackagePathProblem("bin", fine), "") << fine;
}

TEST(PackageFile, TwoFilesWindowsWouldTakeForOneAreRefused) {
    struct Case { const char *first, *second, *message; };
    // Names are compared without case beyond ASCII too, here for a Cyrillic and an accented Latin
    // letter, and both delimiters count as equal. In the last case nothing is doubled, but one
    // name would have to be a file and a directory at once.
    const Case cases[] = {
        {"bin\\a.dll", "BIN\\A.DLL", "invalid file path: BIN\\A.DLL (the same file as bin\\a.dll)"},
        {"Bin/sub/x.txt", "bin\\SUB\\X.txt", "invalid file path: bin\\SUB\\X.txt (the same file as Bin/sub\\x.txt)"},
        {"\xD0\xB4.txt", "\xD0\x94.TXT", "invalid file path: \xD0\x94.TXT (the same file as \xD0\xB4.txt)"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "invalid file path: \xC3\x89T\xC3\x89 (the same file as \xC3\xA9t\xC3\xA9)"},
        {"lib", "LIB\\x.dll", "invalid file path: lib (a file, but LIB\\x.dll needs it as a directory)"},
    };
    for (const Case& c : cases) {
        TContainerBuilder builder;
        for (const char* path : {c.first, c.second}) {
            const std::string p = path;
            // Splits at the last delimiter of either kind. "Bin/sub/x.txt" becomes "Bin/sub" and
            // "x.txt", and joining them again with a backslash gives the mixed Bin/sub\x.txt of
            // the expected message.
            const size_t cut = p.find_last_of("\\/");
            builder.AddPackageFile(cut == std::string::npos ? "" : p.substr(0, cut),
                                   cut == std::string::npos ? p : p.substr(cut + 1), Bytes(path));
        }
        auto stream = SaveSigned(builder);
        SCOPED_TRACE(c.second);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, c.message);
    }
}

// A package file with a given "size" entry, or none (nullptr).
void AddSizedFile(TContainerBuilder& builder, const std::string& fileName, const std::vector<uint8_t>& data,
                  const char* size) {
    // The number is the count before the file is added, which is the index it is about to get. The
    // same name goes into the file directory and the tree, as the list check demands.
    const std::string name = "file" + std::to_string(builder.Writer.Files.size());
    builder.Writer.Files.push_back({name, ZlibCompress(data.data(), data.size()), static_cast<int32_t>(data.size())});
    // Refers into the Files vector, so no file may be added while it is in use. The checksum
    // covers the packed bytes, not the contents.
    const std::vector<uint8_t>& packed = builder.Writer.Files.back().Data;
    const TSHA256Digest sum = SHA256Digest(packed.data(), packed.size());
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>(name));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    // A null pointer leaves the entry out, while "" adds an entry with an empty value. The size
    // test tells these two apart.
    if (size) key.AddKey(std::make_unique<TStringDataKey>("size", size));
    key.AddKey(std::make_unique<TStringDataKey>("directory", "data"));
    key.AddKey(std::make_unique<TStringDataKey>("filename", fileName));
}

TEST(PackageFile, EveryFileIsHeldToItsRecordedSize) {
    const std::vector<uint8_t> bomb(8 << 20, 0);  // 8 MiB of zeros in about 8 KiB
    {
        TContainerBuilder builder;
        // The contents are 8388608 bytes, far above the recorded 100000, so unpacking has to stop
        // on the way and not at the end.
        AddSizedFile(builder, "bomb.bin", bomb, "100000");
        auto stream = SaveSigned(builder);
        TVorlumePackageFile package(*stream, TestKeys());
        TTempDirectory dir;
        std::vector<std::string> installed;
        EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception,
                      "data\\bomb.bin unpacks to more than its recorded size of 100000 bytes");
        // The failed file stays on disk but never grows past its recorded size, so the limit is
        // applied before the excess is written.
        EXPECT_LE(fs::file_size(Native(dir.Path()) / "data" / "bomb.bin"), 100000u);
    }
    {
        TContainerBuilder builder;
        // A file that is too short can be recognised only once its data has ended, here after 4 of
        // 5 bytes.
        AddSizedFile(builder, "short.bin", Bytes("four"), "5");
        auto stream = SaveSigned(builder);
        TVorlumePackageFile package(*stream, TestKeys());
        TTempDirectory dir;
        std::vector<std::string> installed;
        EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception,
                      "data\\short.bin unpacks to 4 bytes, short of its recorded size of 5");
    }
    // Only plain decimal digits that fit are accepted. The last value has twenty digits and
    // exceeds even an unsigned 64-bit number. The cast on nullptr gives the list one common
    // element type, without which the loop would not compile.
    for (const char* size : {static_cast<const char*>(nullptr), "", "4.0", "0x4", "-4", "99999999999999999999"}) {
        TContainerBuilder builder;
        AddSizedFile(builder, "x.bin", Bytes("four"), size);
        auto stream = SaveSigned(builder);
        SCOPED_TRACE(size ? size : "none");
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception,
                      std::string("invalid file size: data\\x.bin") + (size ? "" : " (none recorded)"));
    }
}

TEST(PackageFile, TooLittleFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    TContainerBuilder builder;
    builder.AddPackageFile("", "first.txt", Bytes("harmless"));
    // The real contents are five bytes. The constructor accepts the false size, because contents
    // and size are compared only while unpacking.
    AddSizedFile(builder, "huge.bin", Bytes("small"), "1125899906842624");  // 1 PiB
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    // The eight bytes are the text "harmless". In units of 1048576 bytes the sum is 1073741824 and
    // a small rest, which the message below rounds up to 1073741825.
    EXPECT_EQ(package.UnpackedSize(), 1125899906842624u + 8);
    TTempDirectory dir;
    std::vector<std::string> installed;
    try {
        package.ExtractTo(dir.Path() + "new\\", nullptr, installed);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // rfind with position 0 tests whether the text starts this way. The place and the free
        // amount depend on the machine, so only the fixed wording around them is compared.
        EXPECT_EQ(e.Message.rfind("not enough disk space: the package needs 1073741825 MB on ", 0), 0u) << e.Message;
        EXPECT_NE(e.Message.find(" MB free"), std::string::npos) << e.Message;
    }
    EXPECT_TRUE(installed.empty());
    // The target was a folder "new" that did not exist yet; the refusal has to come before even
    // that is created.
    EXPECT_TRUE(IsEmptyDirectory(dir));
}

TEST(PackageFile, AutoRunCommandSplitsAtTheFirstBlank) {
    struct Case { const char* command; const char* program; const char* parameters; };
    // Only the first blank is removed. In "a.exe  two" the second one stays at the front of the
    // parameters, and a quoted program name is cut in the middle.
    const Case cases[] = {
        {"setup.exe /quiet /x", "setup.exe", "/quiet /x"},
        {"run.bat", "run.bat", ""},
        {"a.exe  two", "a.exe", " two"},
        {"\"my app.exe\" /s", "\"my", "app.exe\" /s"},  // no quoting
    };
    for (const Case& c : cases) {
        const TAutoRunSplit split = SplitAutoRunCommand(c.command);
        EXPECT_EQ(split.Program, c.program) << c.command;
        EXPECT_EQ(split.Parameters, c.parameters) << c.command;
    }
}

}  // namespace

namespace {

TEST(PackageFile, FilesCompressedInParallelKeepTheirOrder) {
    std::vector<TPackageSource> sources;
    for (int i = 0; i < 60; ++i) {
        // Lengths run from 1 byte for file 0 to 58825 for file 59, so the compression jobs differ
        // widely in length and may finish out of order. The number at the end keeps even file 0
        // from being empty.
        const std::string content = std::string(static_cast<size_t>(i) * 997, char('a' + i % 26)) + std::to_string(i);
        // The reader captures its content by copy, because the loop variable is gone by the time
        // AddPackageFiles calls it.
        sources.push_back({"d" + std::to_string(i % 3), "f" + std::to_string(i) + ".txt",
                           [content] { return Bytes(content); }});
    }
    TContainerBuilder builder;
    builder.AddPackageFiles(sources);
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    TTempDirectory dir;
    const TExtraction result = ExtractAll(package, dir);
    ASSERT_EQ(result.Installed.size(), sources.size());
    for (int i = 0; i < 60; ++i) {
        const std::string rel = "d" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt";
        // The installed list follows the order of the sources, so a file placed by finishing time
        // would show up here at the wrong index.
        EXPECT_EQ(result.Installed[static_cast<size_t>(i)], rel);
        const std::vector<uint8_t> expected = sources[static_cast<size_t>(i)].Read();
        EXPECT_EQ(ReadFile(Native(dir.Path()) / ("d" + std::to_string(i % 3)) / ("f" + std::to_string(i) + ".txt")),
                  std::string(expected.begin(), expected.end()));
    }
}

TEST(PackageFile, ACompressionSourceThatFailsAddsNothing) {
    std::vector<TPackageSource> sources;
    for (int i = 0; i < 20; ++i)
        sources.push_back({"", "f" + std::to_string(i), [i]() -> std::vector<uint8_t> {
                               // Thirteen sources before this one and six after it can be read, so
                               // some may already be compressed when the failure arrives.
                               if (i == 13) throw Exception("cannot read f13");
                               return Bytes("data");
                           }});
    TContainerBuilder builder;
    EXPECT_RAISES(builder.AddPackageFiles(sources), Exception, "cannot read f13");
    // Files and tree keys belong together by index, so a failure has to leave both untouched; a
    // half-added batch would make a package that the list check refuses.
    EXPECT_TRUE(builder.Writer.Files.empty());
    EXPECT_TRUE(builder.Writer.Root.Keys.empty());
}

// What the person installing reads for each reason a package is refused.
TEST(PackageFile, RefusalsNameThePackageAndACauseToActOn) {
    TRefusedPackages packages;
    TContainerBuilder &good = packages.Good, &swapped = packages.Swapped, &outside = packages.Outside;
    TContainerKeys otherKey = TestKeys();
    // Changes a single digit of the modulus. The choice between '1' and '2' makes sure the new
    // digit differs from the old one, whatever that was.
    otherKey.PublicKey.Modulus[3] = otherKey.PublicKey.Modulus[3] == '1' ? '2' : '1';
    TContainerKeys otherPhrase = TestKeys();
    otherPhrase.PassPhrase = "another pass phrase";
    const struct {
        TContainerBuilder& Builder;
        const TContainerKeys& Keys;
        std::string Text;
    } cases[] = {
        {good, otherKey, "package \"samples\" is signed by another key"},
        {good, otherPhrase, "package \"samples\" cannot be deciphered: it was made with another pass phrase"},
        {swapped, TestKeys(), "file \"lib\\a.dll\" of package \"samples\" does not match its checksum"},
        {outside, TestKeys(), "file path \"..\\x.dll\" of package \"samples\" leaves the installation directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Signing takes nothing from the case's keys. The first two cases save the same good
        // package, and only the keys given to the reader differ.
        auto stream = SaveSigned(c.Builder);
        try {
            TVorlumePackageFile package(*stream, c.Keys);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            // The raw exception text goes in, so this also ties the wording raised by the
            // constructor to what PackageFailureText recognises. Rewording one without the other
            // fails here.
            EXPECT_EQ(PackageFailureText("samples", e.what()), c.Text);
        }
    }
    // A text that fits no known pattern is kept whole behind the package name.
    EXPECT_EQ(PackageFailureText("samples", "Stream read error"), "package \"samples\": Stream read error");
    // For path refusals the cause is taken out of the parentheses and put after "is refused:".
    // Leaving the target directory has a sentence of its own, as the last case above shows.
    EXPECT_EQ(PackageFailureText("samples", "invalid file path: CON (\"CON\" is a reserved device name)"),
              "file path \"CON\" of package \"samples\" is refused: \"CON\" is a reserved device name");
}

}  // namespace
