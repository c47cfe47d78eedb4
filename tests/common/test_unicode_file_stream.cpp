#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
constexpr int32_t kMiB = 1048576;

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return data;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
    TUniCodeFileStream file(name, fmCreate);
    ASSERT_EQ(file.Write(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
}
}  // namespace

TEST(UniCodeFileStream, CreateWritesAndModeZeroReadsBack) {
    TTempDirectory dir;
    const std::string name = dir / "install.dat";
    {
        TUniCodeFileStream file(name, fmCreate);
        EXPECT_EQ(file.FileName, name);
        file.WriteBuffer("settings", 8);
        EXPECT_EQ(file.GetSize(), 8);
        file.SetPosition(2);
        char part[3];
        file.ReadBuffer(part, 3);  // created files are readable too
        EXPECT_EQ(std::string(part, 3), "tti");
    }
    TUniCodeFileStream file(name, fmOpenRead);
    char text[16] = {};
    EXPECT_EQ(file.Read(text, sizeof text), 8);
    EXPECT_STREQ(text, "settings");
    EXPECT_EQ(file.Write("x", 1), 0);  // opened for reading only
}

TEST(UniCodeFileStream, CreatingAnExistingFileEmptiesIt) {
    TTempDirectory dir;
    WriteFile(dir / "a.dat", Pattern(1000));
    TUniCodeFileStream file(dir / "a.dat", fmCreate);
    EXPECT_EQ(file.GetSize(), 0);
}

TEST(UniCodeFileStream, FailuresRaiseWithTheFileName) {
    TTempDirectory dir;
    const std::string missingDir = dir / "missing" + TTempDirectory::Delimiter() + "f.dat";
    try {
        TUniCodeFileStream file(missingDir, fmCreate);
        FAIL() << "created in a missing directory";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "Unable to create file \"" + missingDir + "\"");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "missing"));
    try {
        TUniCodeFileStream file(dir / "absent.dat", fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "Unable to open file \"" + dir / "absent.dat" + "\"");
    }
}

TEST(UniCodeFileStream, LargeTransfersMoveEveryByte) {
    TTempDirectory dir;
    const auto data = Pattern(5 * kMiB / 2);
    WriteFile(dir / "big.dat", data);
    {
        TUniCodeFileStream file(dir / "big.dat", fmOpenRead);
        std::vector<uint8_t> back(data.size());
        EXPECT_EQ(file.Read(back.data(), static_cast<int32_t>(back.size())), static_cast<int32_t>(data.size()));
        EXPECT_EQ(back, data);
        EXPECT_EQ(file.Read(back.data(), 10), 0);  // at the end
    }
    // A read longer than the file ends with the file: 2 MiB asked, 1.5 MiB there.
    const std::vector<uint8_t> shorter(data.begin(), data.begin() + 3 * kMiB / 2);
    WriteFile(dir / "short.dat", shorter);
    TUniCodeFileStream file(dir / "short.dat", fmOpenRead);
    std::vector<uint8_t> back(2 * kMiB);
    EXPECT_EQ(file.Read(back.data(), static_cast<int32_t>(back.size())), static_cast<int32_t>(shorter.size()));
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), back.begin()));
}

TEST(UniCodeFileStream, ModeZeroShutsOutASecondOpen) {
    TTempDirectory dir;
    const std::string name = dir / "install.dat";
    WriteFile(name, Pattern(10));
    {
        TUniCodeFileStream first(name, fmOpenRead);
        EXPECT_THROW(TUniCodeFileStream(name, fmOpenRead), EFOpenError);
        EXPECT_THROW(TUniCodeFileStream(name, fmCreate), EFCreateError);
    }
    EXPECT_EQ(TUniCodeFileStream(name, fmOpenRead).GetSize(), 10);  // not emptied by the refused create
    TUniCodeFileStream shared(name, fmOpenRead | fmShareDenyNone);
    EXPECT_NO_THROW(TUniCodeFileStream(name, fmOpenRead | fmShareDenyNone));
}

TEST(UniCodeDirectories, CreateDirMakesOneLevelOnly) {
    TTempDirectory dir;
    const std::string sep = TTempDirectory::Delimiter();
    EXPECT_TRUE(CreateDirUTF8(dir / "one"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "one"));
    EXPECT_FALSE(CreateDirUTF8(dir / "one"));  // exists already
    EXPECT_FALSE(CreateDirUTF8(dir / "two" + sep + "three"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "two"));
}

TEST(UniCodeDirectories, ForceDirectoriesMakesEveryMissingParent) {
    TTempDirectory dir;
    const std::string sep = TTempDirectory::Delimiter();
    const std::string deep = dir / "a" + sep + "b" + sep + sep + "c" + sep;
    ForceDirectoriesUTF8(deep);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "a" + sep + "b" + sep + "c"));
    EXPECT_NO_THROW(ForceDirectoriesUTF8(deep));  // all there already
    EXPECT_THROW(ForceDirectoriesUTF8(""), EFCreateError);
    WriteFile(dir / "file", Pattern(1));
    try {
        ForceDirectoriesUTF8(dir / "file" + sep + "sub");
        FAIL() << "made a directory below a file";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message.find("file" + sep + "sub"), std::string::npos) << e.Message;
    }
}
