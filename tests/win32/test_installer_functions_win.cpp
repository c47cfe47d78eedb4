// The primitive shell operations against Wine's real registry, shell links and files.
#include "ShellTestSupport.h"
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "shell/Installer_Functions.h"

#include <algorithm>
#include <random>

using namespace shelltest;

namespace {
const std::string kClasses = "Software\\Classes\\";
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kExe = "C:\\Program Files\\vorlume Gr\xC3\xBC\xC3\x9F" "e\\vorlume.exe";

std::string Unique(const std::string& prefix) { return prefix + std::to_string(std::random_device()()); }

class InstallerHandler : public TComTest {};
}  // namespace

TEST_F(InstallerHandler, ProgramsFoldersAreTheShellsWithTrailingDelimiter) {
    TInstallerHandler handler(true);
    EXPECT_EQ(handler.GetProgramsDir(), ShellFolder(CSIDL_PROGRAMS));
    EXPECT_EQ(handler.GetCommonProgramsDir(), ShellFolder(CSIDL_COMMON_PROGRAMS));
    EXPECT_NE(handler.GetProgramsDir(), handler.GetCommonProgramsDir());
}

TEST_F(InstallerHandler, FileTypeUnderTheChosenRoot) {
    const std::string ext = Unique("vtest");
    const std::string description = "vorlume Projekt \xC3\xBC\xE6\x95\xB0";
    for (const bool perUser : {true, false}) {
        SCOPED_TRACE(perUser ? "current user" : "all users");
        const HKEY root = RootOf(perUser), other = RootOf(!perUser);
        const std::string programKey = kClasses + "vorlume." + ext;
        TInstallerHandler(perUser).RegisterFileType(ext, description, kExe, "application/vorlume");

        EXPECT_EQ(ReadValue(root, programKey, ""), description);  // UTF-16 intact
        EXPECT_EQ(ReadValue(root, programKey + "\\shell\\open\\command", ""), "\"" + kExe + "\" \"%1\"");
        EXPECT_EQ(ReadValue(root, programKey + "\\DefaultIcon", ""), "\"" + kExe + "\",0");
        EXPECT_EQ(ReadValue(root, kClasses + "." + ext, ""), "vorlume." + ext);
        EXPECT_EQ(ReadValue(root, kClasses + "." + ext, "Content Type"), "application/vorlume");
        EXPECT_FALSE(KeyExists(other, programKey));
        EXPECT_FALSE(KeyExists(other, kClasses + "." + ext));
        DeleteKey(root, programKey);
        DeleteKey(root, kClasses + "." + ext);
    }
}

TEST_F(InstallerHandler, FileTypeWithoutContentTypeWritesNoContentTypeValue) {
    const std::string ext = Unique("vtest");
    TInstallerHandler(true).RegisterFileType(ext, "d", kExe, "");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kClasses + "." + ext, ""), "vorlume." + ext);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, kClasses + "." + ext), std::vector<std::string>{""});
    DeleteKey(HKEY_CURRENT_USER, kClasses + "vorlume." + ext);
    DeleteKey(HKEY_CURRENT_USER, kClasses + "." + ext);
}

TEST_F(InstallerHandler, ProtocolStartsTheProgramWithTheLinkAfterUri) {
    const std::string protocol = Unique("vorlumetest");
    const std::string key = kClasses + protocol;
    for (const bool perUser : {true, false}) {
        const HKEY root = RootOf(perUser);
        TInstallerHandler(perUser).RegisterProtocol(protocol, "vorlume Protokoll \xC3\xBC", kExe);
        EXPECT_EQ(ReadValue(root, key, ""), "URL:vorlume Protokoll \xC3\xBC");
        EXPECT_EQ(ReadValue(root, key, "URL Protocol"), "");
        EXPECT_EQ(ReadValue(root, key + "\\shell\\open\\command", ""), "\"" + kExe + "\" \"/uri:%l\"");
        EXPECT_EQ(ReadValue(root, key + "\\DefaultIcon", ""), "\"" + kExe + "\",0");
        EXPECT_FALSE(KeyExists(RootOf(!perUser), key));
        DeleteKey(root, key);
    }
}

TEST_F(InstallerHandler, UninstallEntryOnlyForAllUsersAndAlwaysUnderTheMachine) {
    const std::string name = Unique("vorlume_test");
    const TUninstallDetails details{"2.5.1", "C:\\v\\\xC3\x9Cn\xC3\xAF\\", 1234};
    TInstallerHandler(true).RegisterUninstall(name, "vorlume", "C:\\v\\vorlumeUninstaller.exe", kExe, details);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstall + name));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstall + name));

    TInstallerHandler(false).RegisterUninstall(name, "vorlume \xC3\x9C", "C:\\v\\vorlumeUninstaller.exe", kExe,
                                               details);
    const std::string key = kUninstall + name;
    // The four values and what "Apps & features" shows besides; nothing else.
    // (Wine lists a key's values by name, so the order written is not seen.)
    std::vector<std::string> names = ValueNames(HKEY_LOCAL_MACHINE, key);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DisplayIcon", "DisplayName", "DisplayVersion", "EstimatedSize",
                                               "InstallLocation", "NoModify", "NoRepair", "Publisher",
                                               "UninstallString"}));
    const std::pair<const char*, std::string> values[] = {
        {"DisplayIcon", kExe},
        {"DisplayName", "vorlume \xC3\x9C"},
        {"Publisher", "vorlume GmbH"},
        {"UninstallString", "\"C:\\v\\vorlumeUninstaller.exe\""},
        {"DisplayVersion", "2.5.1"},
        {"InstallLocation", "C:\\v\\\xC3\x9Cn\xC3\xAF\\"},
        {"EstimatedSize", "dword:1234"},
        {"NoModify", "dword:1"},
        {"NoRepair", "dword:1"},
    };
    for (const auto& [value, data] : values) EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, key, value), data) << value;
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key));
    DeleteKey(HKEY_LOCAL_MACHINE, key);
}

TEST_F(InstallerHandler, ShortcutTargetsTheProgramInItsDirectory) {
    TTempDirectory dir;
    const std::string program = dir / "Gr\xC3\xBC\xC3\x9F" "e\\vorlume.exe";
    CreateDirectoryW(Wide(dir / "Gr\xC3\xBC\xC3\x9F" "e").c_str(), nullptr);
    CloseHandle(CreateFileW(Wide(program).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    const std::string link = dir / "Start \xE6\x95\xB0.lnk";

    TInstallerHandler(true).CreateShortcut(program, link, "/open \"x y\"");
    const TLinkInfo info = ReadLink(link);
    ASSERT_TRUE(info.Loaded);
    EXPECT_EQ(info.Path, program);
    EXPECT_EQ(info.WorkingDirectory, dir / "Gr\xC3\xBC\xC3\x9F" "e\\");
    EXPECT_EQ(info.Arguments, "/open \"x y\"");
    EXPECT_EQ(info.IconLocation, "");  // left at the shell's default
}

TEST_F(InstallerHandler, InternetShortcutBytesReplaceAnOlderFile) {
    TTempDirectory dir;
    const std::string file = dir / "vorlume Website.url";
    TInstallerHandler handler(true);
    handler.CreateInternetShortcut(file, "http://old.example/" + std::string(200, 'x'), "C:\\old.exe");
    handler.CreateInternetShortcut(file, "http://www.vorlume.invalid/?lang=3", kExe);
    EXPECT_EQ(ReadFileBytes(file),
              "\xEF\xBB\xBF\r\n[InternetShortcut]\r\nURL=http://www.vorlume.invalid/?lang=3\r\n"
              "IconIndex=0\r\nIconFile=" + kExe + "\r\n");
    EXPECT_THROW(handler.CreateInternetShortcut(dir / "missing\\x.url", "u", "i"), EFCreateError);
}

TEST(InstallerFunctions, ExtractFilePathKeepsTheLastDelimiter) {
    EXPECT_EQ(ExtractFilePath("C:\\a\\b\\vorlume.exe"), "C:\\a\\b\\");
    EXPECT_EQ(ExtractFilePath("C:/a/vorlume.exe"), "C:/a/");
    EXPECT_EQ(ExtractFilePath("C:vorlume.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("vorlume.exe"), "");
}
