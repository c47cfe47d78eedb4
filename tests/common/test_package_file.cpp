// Package files: checks before anything is written, unpacking below the
// target directory, the installed-files list, progress and the autorun split.
#include "ContainerFixtures.h"
#include "TempDirectory.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path Native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool IsEmptyDirectory(const TTempDirectory& dir) { return fs::is_empty(Native(dir.Path())); }

struct TExtraction {
    std::vector<std::string> Installed;
    std::vector<int32_t> Progress;
};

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
    builder.AddPackageFile("lib/", "tables.bin", std::vector<uint8_t>(32768 * 2, 0x5A));
    builder.AddPackageFile("bin", "a.dll", Bytes("new library"));
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    EXPECT_EQ(package.AutoRunCommand, "");

    TTempDirectory dir;
    const fs::path root = Native(dir.Path());
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "a.dll") << std::string(100000, 'o');  // a larger old file

    const TExtraction result = ExtractAll(package, dir, {"Bin\\A.dll"});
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
    EXPECT_EQ(result.Progress, std::vector<int32_t>{100});
    EXPECT_TRUE(result.Installed.empty());
    EXPECT_TRUE(IsEmptyDirectory(dir));
    std::vector<std::string> installed;
    EXPECT_NO_THROW(package.ExtractTo(dir.Path(), nullptr, installed));  // no callback
}

TEST(PackageFile, TreeChangedAfterSigningIsRefused) {
    TContainerBuilder builder;
    builder.AddPackageFile("bin", "app.exe", Bytes("program"));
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
        builder.Writer.Files[1].Data = ZlibCompress(Bytes("other program").data(), 13);
        auto stream = SaveSigned(builder);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file checksum");
    }
    {
        // A file whose key carries no checksum at all.
        TContainerBuilder builder;
        builder.Writer.Files.push_back({"file0", ZlibCompress(Bytes("x").data(), 1), 1});
        TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file0"));
        key.AddKey(std::make_unique<TStringDataKey>("directory", ""));
        key.AddKey(std::make_unique<TStringDataKey>("filename", "x.txt"));
        auto stream = SaveSigned(builder);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file checksum");
    }
}

TEST(PackageFile, PathsLeavingTheTargetAreRefused) {
    struct Case { const char* directory; const char* fileName; };
    const Case refused[] = {
        {"..", "x.dll"},          {"bin\\..\\..", "x.dll"}, {"bin/../..", "x.dll"},
        {"\\Windows", "x.dll"},   {"/etc", "x"},             {"C:\\Windows", "x.dll"},
        {"C:", "x.dll"},          {"\\\\server\\share", "x"}, {"", "..\\x.dll"},
        {"", "C:x.dll"},          {"", "file.txt:stream"},   {"bin\\...", "x"},
        {"bin\\. .", "x"},
    };
    for (const Case& c : refused) {
        TContainerBuilder builder;
        builder.AddPackageFile("", "first.txt", Bytes("harmless"));
        builder.AddPackageFile(c.directory, c.fileName, Bytes("payload"));
        auto stream = SaveSigned(builder);
        std::string rel = c.directory;
        if (!rel.empty() && rel.back() != '\\' && rel.back() != '/') rel += '\\';
        SCOPED_TRACE(rel + c.fileName);
        EXPECT_RAISES(TVorlumePackageFile(*stream, TestKeys()), Exception, "invalid file path: " + rel + c.fileName);
    }
    for (const char* fine : {"bin", "a..b", "sub\\.hidden", "x/y/z", ".config"})
        EXPECT_TRUE(IsPackagePathContained(fine)) << fine;
}

TEST(PackageFile, DamagedZlibStreamRaisesAtThatFile) {
    TContainerBuilder builder;
    builder.AddPackageFile("", "good.txt", Bytes("intact"));
    const std::vector<uint8_t> whole = ZlibCompress(Bytes(std::string(70000, 'q')).data(), 70000);
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 8);
    const TSHA256Digest sum = SHA256Digest(cut.data(), cut.size());
    builder.Writer.Files.push_back({"file1", cut, 70000});
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file1"));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("directory", "data"));
    key.AddKey(std::make_unique<TStringDataKey>("filename", "cut.bin"));
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    TTempDirectory dir;
    std::vector<std::string> installed;
    EXPECT_RAISES(package.ExtractTo(dir.Path(), nullptr, installed), Exception, "invalid compressed data");
    // Files before stay; the failing file's entry is in the list.
    EXPECT_EQ(ReadFile(Native(dir.Path()) / "good.txt"), "intact");
    EXPECT_EQ(installed, (std::vector<std::string>{"good.txt", "data\\cut.bin"}));
}

TEST(PackageFile, AutoRunCommandSplitsAtTheFirstBlank) {
    struct Case { const char* command; const char* program; const char* parameters; };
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
