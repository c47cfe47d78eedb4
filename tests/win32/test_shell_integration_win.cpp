// The whole shell layout of an installation, written into Wine's real start
// menu and registry and read back; the start-menu folders carry a name of
// this test run, and the fixed registrations are removed before and after.
#include "BuildSettings.h"
#include "SavedRegistryValues.h"
#include "ShellTestSupport.h"
#include "TempDirectory.h"
#include "shell/Installer_Functions.h"
#include "shell/Installer_ShellIntegration.h"

#include <map>
#include <random>
#include <stdexcept>

using namespace shelltest;

namespace {
const std::string kClasses = "Software\\Classes\\";
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const int32_t kCategory = 4242;
const char* const kCategoryKey = "vorlume_4242";

using TTexts = std::map<std::string, std::string>;

class ShellIntegration : public TComTest {
protected:
    void SetUp() override {
        TComTest::SetUp();
        Clean();
        for (const char* program : {"vorlume.exe", "vorlumeUninstaller.exe", "vorlumeUpdater.exe"})
            CloseHandle(CreateFileW(Wide(Dir / program).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    }
    void TearDown() override {
        Clean();
        TComTest::TearDown();
    }

    // Removes the registrations and the start-menu folders the tests write,
    // and restores the texts.
    void Clean() {
        RemoveRegistrations();
        for (const std::string& folder : {Folder, std::string("vorlume"), std::string("vorlume general")})
            for (const int base : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
                std::error_code ignored;
                std::filesystem::remove_all(FsPath(ShellFolder(base) + folder), ignored);
            }
        Texts = {{"VORLUME_NAME_4242", "vorlume Test"},
                 {"STARTMENU_DIRECTORY_4242", Folder},
                 {"UNINSTALL_LINKNAME", "Uninstall %s.lnk"},
                 {"UPDATER_LINKNAME", "Update %s.lnk"},
                 {"WEBPAGE_LINKNAME", "vorlume Website.url"},
                 {"FILEDESCRIPTION_TARNPROJECT", "vorlume project"},
                 {"FILEDESCRIPTION_NETPROJECT", "vorlume net project"},
                 {"FILEDESCRIPTION_STL", "Surface-Tesselation-Language file"},
                 {"VORLUME_PROTOCOL", "vorlume protocol"}};
    }

    static void RemoveRegistrations() {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            for (const char* ext : {"tarnproject", "netproject", "stl"}) {
                DeleteKey(root, kClasses + "vorlume." + ext);
                const std::string extKey = kClasses + "." + ext;
                if (ReadValue(root, extKey, "") == "vorlume." + std::string(ext)) DeleteKey(root, extKey);
            }
            DeleteKey(root, kClasses + "vorlume");
        }
        DeleteKey(HKEY_LOCAL_MACHINE, kUninstall + kCategoryKey);
    }

    // Runs the integration with the texts; returns what it recorded.
    std::vector<std::string> Run(bool perUser, bool startMenu = true, bool stl = true,
                                 const std::string& throwingKey = "") {
        std::vector<std::string> files;
        TShellIntegration integration;
        integration.InstallPath = Dir.Path().substr(0, Dir.Path().size() - 1);  // delimiter added inside
        integration.Category = kCategory;
        integration.UninstallKeyName = kCategoryKey;
        integration.PerUser = perUser;
        integration.CreateStartMenu = startMenu;
        integration.LinkSTLFiles = stl;
        integration.ProductVersion = "3.1";
        integration.EstimatedSizeKiB = 77;
        integration.LanguageId = 5;
        integration.GetString = [this, throwingKey](const std::string& key) {
            if (key == throwingKey) throw std::runtime_error("no text");
            const auto found = Texts.find(key);
            return found == Texts.end() ? std::string() : found->second;
        };
        integration.AddFile = [&files](const std::string& path) { files.push_back(path); };
        integration.Report = [this](const std::string& message) { Reports.push_back(message); };
        RunShellIntegration(integration);
        return files;
    }

    // The file types that are always written, and the protocol, for the root.
    void ExpectProjectTypesAndProtocol(bool perUser) {
        const HKEY root = RootOf(perUser);
        const std::string exe = Dir / "vorlume.exe";
        for (const char* ext : {"tarnproject", "netproject"}) {
            EXPECT_EQ(ReadValue(root, kClasses + "vorlume." + ext + "\\shell\\open\\command", ""),
                      "\"" + exe + "\" \"%1\"") << ext;
            EXPECT_EQ(ReadValue(root, kClasses + "." + ext, "Content Type"), "application/vorlume") << ext;
            EXPECT_FALSE(KeyExists(RootOf(!perUser), kClasses + "vorlume." + ext)) << ext;
        }
        EXPECT_EQ(ReadValue(root, kClasses + "vorlume.tarnproject", ""), "vorlume project");
        EXPECT_EQ(ReadValue(root, kClasses + "vorlume.netproject", ""), "vorlume net project");
        EXPECT_EQ(ReadValue(root, kClasses + "vorlume", ""), "URL:vorlume protocol");
        EXPECT_EQ(ReadValue(root, kClasses + "vorlume\\shell\\open\\command", ""),
                  "\"" + exe + "\" \"/uri:%l\"");
    }

    void ExpectLink(const std::string& link, const std::string& program) {
        const TLinkInfo info = ReadLink(link);
        EXPECT_TRUE(info.Loaded) << link;
        EXPECT_EQ(info.Path, Dir / program) << link;
        EXPECT_EQ(info.WorkingDirectory, Dir.Path()) << link;
        EXPECT_EQ(info.Arguments, "") << link;
    }

    TTempDirectory Dir;
    const std::string Folder = "vorlume test " + std::to_string(std::random_device()()) + " \xC3\xBC";
    TTexts Texts;
    std::vector<std::string> Reports;
};
}  // namespace

TEST_F(ShellIntegration, EachScopeGetsItsFoldersShortcutsAndRegistrations) {
    for (const bool perUser : {true, false}) {
        SCOPED_TRACE(perUser ? "current user" : "all users");
        const std::string userFolder = ShellFolder(CSIDL_PROGRAMS) + Folder;
        const std::string linkFolder = perUser ? userFolder : ShellFolder(CSIDL_COMMON_PROGRAMS) + Folder;
        const std::string app = linkFolder + "\\vorlume Test.lnk";
        const std::string uninstaller = userFolder + "\\Uninstall vorlume Test.lnk";
        const std::string updater = userFolder + "\\Update vorlume Test.lnk";
        const std::string web = linkFolder + "\\vorlume Website.url";
        std::vector<std::string> expected = {linkFolder, app, uninstaller, updater, web};
        if (!perUser) expected.insert(expected.begin(), userFolder);

        EXPECT_EQ(Run(perUser), expected);
        ExpectLink(app, "vorlume.exe");
        ExpectLink(uninstaller, "vorlumeUninstaller.exe");
        ExpectLink(updater, "vorlumeUpdater.exe");
        EXPECT_EQ(ReadFileBytes(web), "\xEF\xBB\xBF\r\n[InternetShortcut]\r\nURL=" +
                                          std::string(BuildSettings::ProductWebSiteUrl) + "/?lang=5\r\n"
                                          "IconIndex=0\r\nIconFile=" + Dir / "vorlume.exe" + "\r\n");

        ExpectProjectTypesAndProtocol(perUser);
        EXPECT_EQ(ReadValue(RootOf(perUser), kClasses + "vorlume.stl\\DefaultIcon", ""),
                  "\"" + Dir / "vorlume.exe" + "\",0");
        EXPECT_EQ(ReadValue(RootOf(perUser), kClasses + ".stl", ""), "vorlume.stl");
        const std::string uninstallKey = kUninstall + kCategoryKey;
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey), !perUser);
        if (!perUser) {
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), "vorlume Test");
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString"),
                      "\"" + Dir / "vorlumeUninstaller.exe" + "\"");
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayVersion"), "3.1");
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, uninstallKey, "InstallLocation"), Dir.Path());
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, uninstallKey, "EstimatedSize"), "dword:77");
        }
        Clean();
    }
}

TEST_F(ShellIntegration, UncheckedBoxesLeaveOutStartMenuAndStl) {
    EXPECT_EQ(Run(true, false, false), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(ShellFolder(CSIDL_PROGRAMS) + Folder));
    ExpectProjectTypesAndProtocol(true);
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_FALSE(KeyExists(root, kClasses + "vorlume.stl"));
        EXPECT_NE(ReadValue(root, kClasses + ".stl", ""), "vorlume.stl");
    }
}

TEST_F(ShellIntegration, ProductAndFolderNamesFallBackToGeneralTextThenVorlume) {
    struct Case { bool categoryTexts; bool generalTexts; const char* product; std::string folder; };
    const Case cases[] = {
        {true, true, "vorlume Test", Folder},
        {false, true, "vorlume general", "vorlume general"},
        {false, false, "vorlume", "vorlume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        if (!c.categoryTexts) Texts.erase("VORLUME_NAME_4242"), Texts.erase("STARTMENU_DIRECTORY_4242");
        if (c.generalTexts) Texts["VORLUME_NAME"] = Texts["STARTMENU_DIRECTORY"] = "vorlume general";
        else Texts.erase("VORLUME_NAME"), Texts.erase("STARTMENU_DIRECTORY");
        const std::string folder = ShellFolder(CSIDL_PROGRAMS) + c.folder;
        const std::vector<std::string> files = Run(true);
        ASSERT_EQ(files.size(), 5u);
        EXPECT_EQ(files[0], folder);
        EXPECT_EQ(files[1], folder + "\\" + c.product + ".lnk");
        EXPECT_EQ(files[2], folder + "\\Uninstall " + c.product + ".lnk");
        ExpectLink(files[1], "vorlume.exe");
    }
}

TEST_F(ShellIntegration, FailureInTheStartMenuSkipsOnlyTheRestOfIt) {
    const std::string folder = ShellFolder(CSIDL_PROGRAMS) + Folder;
    struct Case {
        const char* what;
        std::string folderText, uninstallText, throwingKey;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"folder below a missing one", Folder + "\\deeper", "Uninstall %s.lnk", "", {}},
        {"text lookup fails", Folder, "Uninstall %s.lnk", "UPDATER_LINKNAME",
         {folder, folder + "\\vorlume Test.lnk", folder + "\\Uninstall vorlume Test.lnk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texts["STARTMENU_DIRECTORY_4242"] = c.folderText;
        Texts["UNINSTALL_LINKNAME"] = c.uninstallText;
        EXPECT_EQ(Run(true, true, true, c.throwingKey), c.files);
        EXPECT_FALSE(FileExists(folder + "\\deeper"));
        ExpectProjectTypesAndProtocol(true);
        Clean();
    }
}

TEST_F(ShellIntegration, LinkNamesTakeTheFormatFormsAndAMalformedOneIsReportedAndLeftOut) {
    const std::string folder = ShellFolder(CSIDL_PROGRAMS) + Folder;
    Texts["UNINSTALL_LINKNAME"] = "Uninstall %0:s.lnk";
    Texts["UPDATER_LINKNAME"] = "Update %d.lnk";
    EXPECT_EQ(Run(true), (std::vector<std::string>{folder, folder + "\\vorlume Test.lnk",
                                                    folder + "\\Uninstall vorlume Test.lnk",
                                                    folder + "\\vorlume Website.url"}));
    EXPECT_EQ(Reports, std::vector<std::string>{
                           "UPDATER_LINKNAME: Format \"Update %d.lnk\" invalid or incompatible with argument"});
    ExpectLink(folder + "\\Uninstall vorlume Test.lnk", "vorlumeUninstaller.exe");
}

TEST_F(ShellIntegration, AllUsersMakeTheShortcutsOfEveryFolderThatCanBeMade) {
    const std::string userFolder = ShellFolder(CSIDL_PROGRAMS) + Folder;
    const std::string commonFolder = ShellFolder(CSIDL_COMMON_PROGRAMS) + Folder;
    const std::vector<std::string> userPart = {userFolder, userFolder + "\\Uninstall vorlume Test.lnk",
                                               userFolder + "\\Update vorlume Test.lnk"};
    const std::vector<std::string> commonPart = {commonFolder, commonFolder + "\\vorlume Test.lnk",
                                                 commonFolder + "\\vorlume Website.url"};
    const struct {
        const char* What;
        std::string Blocked;  // a file where the folder would be
        bool NoCommonPrograms;
        std::vector<std::string> Files;
    } cases[] = {
        {"the user's folder cannot be made", userFolder, false, commonPart},
        {"the common folder cannot be made", commonFolder, false, userPart},
        {"no common Programs folder", "", true, userPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (!c.Blocked.empty())
            CloseHandle(CreateFileW(Wide(c.Blocked).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        std::vector<std::string> files;
        {
            const std::wstring userFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
            const std::wstring fallbacks = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
            TSavedRegistryValues shellFolder(HKEY_LOCAL_MACHINE, userFolders.c_str(), {L"Common Programs"});
            TSavedRegistryValues userFallback(HKEY_CURRENT_USER, fallbacks.c_str(), {L"Common Programs"});
            TSavedRegistryValues machineFallback(HKEY_LOCAL_MACHINE, fallbacks.c_str(), {L"Common Programs"});
            if (c.NoCommonPrograms) {
                shellFolder.Set(L"Common Programs", Sz(""));
                userFallback.Set(L"Common Programs", std::nullopt);
                machineFallback.Set(L"Common Programs", std::nullopt);
                ASSERT_EQ(TInstallerHandler(false).GetCommonProgramsDir(), "");
            }
            files = Run(false);
        }
        EXPECT_EQ(files, c.Files);
        for (const std::string& file : c.Files) EXPECT_TRUE(FileExists(file)) << file;
        ExpectProjectTypesAndProtocol(false);
        Clean();
    }
}

TEST_F(ShellIntegration, ARegistrationKeyThatCannotBeOpenedIsSkippedAndTheOthersAreWritten) {
    // Below a volatile key no lasting key can be made: the command key of the
    // first project type cannot be opened or created.
    unique_hkey program, shell;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kClasses + "vorlume.tarnproject").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, program.put(), nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExW(program.get(), L"shell", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              shell.put(), nullptr), ERROR_SUCCESS);
    Run(true, false, true);
    const std::string exe = Dir / "vorlume.exe";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + "vorlume.tarnproject\\shell\\open"));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kClasses + "vorlume.tarnproject", ""), "vorlume project");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kClasses + "vorlume.tarnproject\\DefaultIcon", ""), "\"" + exe + "\",0");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kClasses + ".tarnproject", ""), "vorlume.tarnproject");
    for (const char* key : {"vorlume.netproject", "vorlume.stl", "vorlume"})
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kClasses + key + "\\shell\\open\\command")) << key;
}

TEST_F(ShellIntegration, FailureInTheRegistrationsSkipsTheRemainingOnes) {
    Run(false, false, true, "FILEDESCRIPTION_NETPROJECT");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kClasses + "vorlume.tarnproject", ""), "vorlume project");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "vorlume.netproject"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstall + kCategoryKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "vorlume.stl"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "vorlume"));
}

TEST_F(ShellIntegration, WithoutAProgramsFolderNothingLandsInTheWorkingDirectory) {
    const std::wstring userFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const std::wstring fallbacks = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    TTempDirectory workingDir;
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    TScopeExit restore([&previous] { SetCurrentDirectoryW(previous); });
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(workingDir.Path()).c_str()));
    for (const bool perUser : {true, false}) {
        SCOPED_TRACE(perUser ? "current user" : "all users");
        {
            TSavedRegistryValues userShellFolder(HKEY_CURRENT_USER, userFolders.c_str(), {L"Programs"});
            TSavedRegistryValues userFallback(HKEY_CURRENT_USER, fallbacks.c_str(), {L"Programs"});
            TSavedRegistryValues machineFallback(HKEY_LOCAL_MACHINE, fallbacks.c_str(), {L"Programs"});
            // An empty user folder: the shell reports no Programs folder at all.
            userShellFolder.Set(L"Programs", Sz(""));
            userFallback.Set(L"Programs", std::nullopt);
            machineFallback.Set(L"Programs", std::nullopt);
            ASSERT_EQ(TInstallerHandler(perUser).GetProgramsDir(), "");

            // For all users the common folder still gets its shortcuts.
            const std::string common = ShellFolder(CSIDL_COMMON_PROGRAMS) + Folder;
            const std::vector<std::string> expected =
                perUser ? std::vector<std::string>{}
                        : std::vector<std::string>{common, common + "\\vorlume Test.lnk", common + "\\vorlume Website.url"};
            EXPECT_EQ(Run(perUser), expected);
        }
        EXPECT_TRUE(std::filesystem::is_empty(FsPath(workingDir.Path())));
        EXPECT_EQ(FileExists(ShellFolder(CSIDL_COMMON_PROGRAMS) + Folder), !perUser);
        ExpectProjectTypesAndProtocol(perUser);
        Clean();
    }
}
