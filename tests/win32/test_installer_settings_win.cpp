// The installer's settings against Wine's real registry and files. Every test
// starts and ends without a "Software\Vorlume" key under either root.
#include "BuildSettings.h"
#include "SavedRegistryValues.h"
#include "TempDirectory.h"
#include "UpdaterTestSupport.h"
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Exceptions.h"
#include "platform/Process.h"
#include "platform/WideText.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_PasswordCipher.h"
#include "settings/Installer_VorlumeSettings.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int32_t kCategory = 4711;
constexpr const wchar_t* kKey = L"Software\\Vorlume";

class InstallerSettings : public ::testing::Test {
protected:
    InstallerSettings() { Clean(); }
    ~InstallerSettings() override { Clean(); }

    static void Clean() {
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
    }
    static void SetValue(HKEY root, const std::string& name, const TRawValue& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, Wide(name).c_str(), 0, value.Type, value.Data.data(),
                                 static_cast<DWORD>(value.Data.size())), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The value as stored; type REG_NONE when it or the key is missing.
    static TRawValue GetValue(HKEY root, const std::string& name) {
        TRawValue value{REG_NONE, {}};
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
        DWORD size = 0;
        if (RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.Type, nullptr, &size) == ERROR_SUCCESS) {
            value.Data.resize(size);
            RegQueryValueExW(key, Wide(name).c_str(), nullptr, &value.Type, value.Data.data(), &size);
        } else {
            value.Type = REG_NONE;
        }
        RegCloseKey(key);
        return value;
    }
    static int32_t GetInteger(HKEY root, const std::string& name) {
        const TRawValue value = GetValue(root, name);
        EXPECT_EQ(value.Type, DWORD(REG_DWORD)) << name;
        int32_t result = -1;
        if (value.Data.size() == 4) memcpy(&result, value.Data.data(), 4);
        return result;
    }
    // A string value read through the ANSI interface, as the installer's
    // registry class reads it back.
    static std::string GetString(HKEY root, const std::string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, "Software\\Vorlume", 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
        char buffer[1024] = {};
        DWORD size = sizeof buffer - 1, type = 0;
        const LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) return "<missing>";
        EXPECT_EQ(type, DWORD(REG_SZ)) << name;
        return buffer;
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(std::filesystem::u8path(path), std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // An earlier installation in dir (registry of the current user) whose
    // "install.dat" holds the given elements.
    void EarlierInstallation(const std::string& dir, const std::string& elements) {
        SetValue(HKEY_CURRENT_USER, "Install_Path_4711", Sz(dir));
        WriteFile(dir + "install.dat", "<root>\r\n" + elements + "</root>\r\n");
    }

    TTempDirectory Temp;
};

TEST_F(InstallerSettings, NewSettingsHoldTheDefaultsAndDerivedNames) {
    TVorlumeInstallerSettings settings(kCategory);
    EXPECT_EQ(settings.LanguageId, 0);
    EXPECT_EQ(settings.NoAdminRights, !IsUserAdmin());
    EXPECT_FALSE(settings.PerUser);
    EXPECT_EQ(settings.ProxyServer, "");
    EXPECT_EQ(settings.ProxyPort, 3128);
    EXPECT_EQ(settings.ProxyUser, "");
    EXPECT_EQ(settings.ProxyPassword, "");
    EXPECT_FALSE(settings.UseProxy);
    EXPECT_EQ(settings.ConnectionState, TConnectionState::None);
    EXPECT_EQ(settings.Category, kCategory);
    EXPECT_EQ(settings.Updater, nullptr);
    EXPECT_EQ(settings.InstallPath, "");
    EXPECT_EQ(settings.ErrorText, "");
    EXPECT_TRUE(settings.CreateStartMenu);
    EXPECT_TRUE(settings.LinkSTLFiles);
    EXPECT_TRUE(settings.InstallOptions.empty());
    EXPECT_EQ(settings.InstallTypeValueName(), "Install_Type_4711");
    EXPECT_EQ(settings.InstallPathValueName(), "Install_Path_4711");
    EXPECT_EQ(settings.UninstallKeyName(), "vorlume_4711");
    EXPECT_EQ(TVorlumeInstallerSettings(-3).InstallPathValueName(), "Install_Path_-3");
}

TEST_F(InstallerSettings, TheAdministratorCheckDecidesNoAdminRightsOnce) {
    int asked = 0;
    EXPECT_TRUE(TVorlumeInstallerSettings(kCategory, [&asked] { return ++asked, false; }).NoAdminRights);
    EXPECT_FALSE(TVorlumeInstallerSettings(kCategory, [&asked] { return ++asked, true; }).NoAdminRights);
    EXPECT_EQ(asked, 2);
    // A check that fails leaves the choice open.
    EXPECT_FALSE(TVorlumeInstallerSettings(kCategory, []() -> bool { throw Exception("no token"); }).NoAdminRights);
}

TEST_F(InstallerSettings, LoadWithoutAnEarlierInstallationChangesNothing) {
    SetValue(HKEY_LOCAL_MACHINE, "Install_Path_1", Sz(Temp.Path()));  // another category
    SetValue(HKEY_CURRENT_USER, "UseProxy", Dword(1));
    TVorlumeInstallerSettings settings(kCategory);
    settings.LanguageId = 3;
    settings.Load();
    EXPECT_EQ(settings.InstallPath, "");
    EXPECT_EQ(settings.LanguageId, 3);
    EXPECT_FALSE(settings.PerUser);
    EXPECT_FALSE(settings.UseProxy);
}

TEST_F(InstallerSettings, LoadTakesTheCurrentUsersPathThenTheFile) {
    const std::string machineDir = Temp / "machine\\";
    const std::string userDir = Temp / "user";
    std::filesystem::create_directories(std::filesystem::u8path(machineDir));
    std::filesystem::create_directories(std::filesystem::u8path(userDir));
    WriteFile(machineDir + "install.dat", "<root><language>7</language></root>");
    SetValue(HKEY_LOCAL_MACHINE, "Install_Type_4711", Dword(1));
    SetValue(HKEY_LOCAL_MACHINE, "Install_Path_4711", Sz(machineDir));
    SetValue(HKEY_CURRENT_USER, "Install_Path_4711", Sz(userDir));  // no delimiter
    const std::string password = PasswordCipher::Encode("s\xC3\xA9same", BuildSettings::SettingsFilePassPhrase);
    WriteFile(userDir + "\\install.dat",
              "<root>\r\n\t<category>99</category>\r\n\t<language>300</language>\r\n"
              "\t<proxyserver>proxy.lan</proxyserver>\r\n\t<proxyport>8080</proxyport>\r\n"
              "\t<proxyuser>&#252;ser</proxyuser>\r\n\t<proxypassword>" + password + "</proxypassword>\r\n"
              "\t<useproxy>1</useproxy>\r\n\t<createstartmenu>0</createstartmenu>\r\n</root>\r\n");

    TVorlumeInstallerSettings settings(kCategory);
    settings.Load();
    EXPECT_EQ(settings.InstallPath, userDir + "\\");
    EXPECT_TRUE(settings.PerUser);  // from the machine's install type
    EXPECT_EQ(settings.LanguageId, 44);
    EXPECT_EQ(settings.Category, kCategory);
    EXPECT_EQ(settings.ProxyServer, "proxy.lan");
    EXPECT_EQ(settings.ProxyPort, 8080);
    EXPECT_EQ(settings.ProxyUser, "\xC3\xBCser");
    EXPECT_EQ(settings.ProxyPassword, "s\xC3\xA9same");
    EXPECT_TRUE(settings.UseProxy);
    EXPECT_FALSE(settings.CreateStartMenu);
    EXPECT_TRUE(settings.LinkSTLFiles);  // no element: unchanged
}

TEST_F(InstallerSettings, AnUndecodablePasswordLoadsEmpty) {
    const std::string cases[] = {"", "not base64!", "QUJD"};
    for (const std::string& stored : cases) {
        EarlierInstallation(Temp.Path(), "<proxypassword>" + stored + "</proxypassword><proxyserver>p</proxyserver>");
        TVorlumeInstallerSettings settings(kCategory);
        settings.ProxyPassword = "before";
        settings.Load();
        EXPECT_EQ(settings.ProxyServer, "p");
        EXPECT_EQ(settings.ProxyPassword, "") << stored;
    }
}

TEST_F(InstallerSettings, AnIntegerElementThatIsNoNumberRaisesKeepingWhatWasRead) {
    EarlierInstallation(Temp.Path(), "<language>3</language><proxyserver>p</proxyserver>"
                                     "<proxyport>80x</proxyport><useproxy>1</useproxy>");
    TVorlumeInstallerSettings settings(kCategory);
    EXPECT_THROW(settings.Load(), EConvertError);
    EXPECT_EQ(settings.LanguageId, 3);
    EXPECT_EQ(settings.ProxyServer, "p");
    EXPECT_EQ(settings.ProxyPort, 3128);
    EXPECT_FALSE(settings.UseProxy);

    // Decimal numbers only: no hexadecimal forms of the framework's conversion.
    for (const char* element : {"language", "type", "proxyport", "useproxy", "createstartmenu", "linkstlfiles"}) {
        for (const char* value : {"", "0x50", "$1"}) {
            EarlierInstallation(Temp.Path(), std::string("<") + element + ">" + value + "</" + element + ">");
            TVorlumeInstallerSettings other(kCategory);
            EXPECT_THROW(other.Load(), EConvertError) << element << " " << value;
            EXPECT_EQ(other.ProxyPort, 3128);
        }
    }
}

TEST_F(InstallerSettings, LoadFailuresRaiseAndKeepTheEarlierFields) {
    // Registry names a directory without "install.dat".
    SetValue(HKEY_CURRENT_USER, "Install_Type_4711", Dword(1));
    SetValue(HKEY_CURRENT_USER, "Install_Path_4711", Sz(Temp / "gone"));
    TVorlumeInstallerSettings settings(kCategory);
    EXPECT_THROW(settings.Load(), EFOpenError);
    EXPECT_EQ(settings.InstallPath, Temp / "gone\\");
    EXPECT_TRUE(settings.PerUser);

    // A damaged document.
    EarlierInstallation(Temp.Path(), "<language>2</language><proxyserver>");
    TVorlumeInstallerSettings damaged(kCategory);
    EXPECT_THROW(damaged.Load(), Exception);
    EXPECT_EQ(damaged.LanguageId, 0);
}

TEST_F(InstallerSettings, LoadSharesInstallDatWithNobody) {
    EarlierInstallation(Temp.Path(), "<language>3</language>");
    {
        // A reader that lets others read: Load, which shares nothing, cannot open.
        TUniCodeFileStream reader(Temp.Path() + "install.dat", fmOpenRead | fmShareDenyWrite);
        TVorlumeInstallerSettings settings(kCategory);
        EXPECT_THROW(settings.Load(), EFOpenError);
        EXPECT_EQ(settings.LanguageId, 0);
    }
    TVorlumeInstallerSettings alone(kCategory);
    alone.Load();
    EXPECT_EQ(alone.LanguageId, 3);
}

TEST_F(InstallerSettings, AStoredValueOfTheWrongTypeFailsLoadWithoutHarm) {
    const std::pair<const char*, TRawValue> cases[] = {
        {"Install_Type_4711", Sz("1")},
        {"Install_Path_4711", Dword(1)},
    };
    for (const auto& [name, value] : cases) {
        Clean();
        SetValue(HKEY_LOCAL_MACHINE, name, value);
        TVorlumeInstallerSettings settings(kCategory);
        settings.LanguageId = 5;
        settings.ProxyPort = 8080;
        EXPECT_THROW(settings.Load(), ERegistryException) << name;
        EXPECT_EQ(settings.LanguageId, 5);
        EXPECT_EQ(settings.ProxyPort, 8080);
        EXPECT_FALSE(settings.PerUser);
        EXPECT_EQ(settings.InstallPath, "");
    }
}

TEST_F(InstallerSettings, InstallOptionsKeepLettersAndDigitsOfBothRoots) {
    const struct {
        std::optional<TRawValue> Machine, User;
        std::vector<std::string> Expected;
    } cases[] = {
        {Sz("a b,,c-d"), Sz("a"), {"old", "ab", "cd", "a"}},
        {std::nullopt, Sz("opt_1,\xC3\xA9t\xC3\xA9,9"), {"old", "opt1", "t", "9"}},
        {Sz(""), std::nullopt, {"old"}},
    };
    for (const auto& c : cases) {
        Clean();
        if (c.Machine) SetValue(HKEY_LOCAL_MACHINE, "InstallOptions_4711", *c.Machine);
        if (c.User) SetValue(HKEY_CURRENT_USER, "InstallOptions_4711", *c.User);
        SetValue(HKEY_CURRENT_USER, "InstallOptions_1", Sz("other"));
        TVorlumeInstallerSettings settings(kCategory);
        settings.InstallOptions = {"old"};
        settings.LoadInstallOptions();
        EXPECT_EQ(settings.InstallOptions, c.Expected);
    }
}

TEST_F(InstallerSettings, DetectProxyTakesTheSystemProxyOrNothing) {
    TInternetSettings internet;
    const struct {
        std::optional<TRawValue> Server, Enable;
        std::string ProxyServer;
        int32_t ProxyPort;
        bool UseProxy;
    } cases[] = {
        {Sz("proxy.lan:8080"), Dword(1), "proxy.lan", 8080, true},
        {Sz("proxy.lan:8080"), Dword(0), "proxy.lan", 8080, false},
        {std::nullopt, Dword(1), "mine", 1, true},          // no proxy configured
        {Binary({'p', ':', '1'}), Dword(0), "mine", 1, true},  // a value that raises
    };
    for (const auto& c : cases) {
        internet.Set(L"ProxyServer", c.Server);
        internet.Set(L"ProxyEnable", c.Enable);
        TVorlumeInstallerSettings settings(kCategory);
        settings.ProxyServer = "mine";
        settings.ProxyPort = 1;
        settings.UseProxy = true;
        EXPECT_NO_THROW(settings.DetectProxy());
        EXPECT_EQ(settings.ProxyServer, c.ProxyServer);
        EXPECT_EQ(settings.ProxyPort, c.ProxyPort);
        EXPECT_EQ(settings.UseProxy, c.UseProxy);
    }
}

// Settings with every field away from its default.
void Fill(TVorlumeInstallerSettings& settings, const std::string& installPath) {
    settings.LanguageId = 5;
    settings.ProxyServer = "proxy.lan";
    settings.ProxyPort = 8080;
    settings.ProxyUser = "user";
    settings.ProxyPassword = "secret";
    settings.UseProxy = true;
    settings.InstallPath = installPath;
    settings.CreateStartMenu = false;
    settings.LinkSTLFiles = true;
}

using updater_test::TProgressLog;
using TCalls = std::vector<std::pair<int32_t, std::string>>;

TEST_F(InstallerSettings, SaveWritesTheRegistryAndReplacesInstallDat) {
    const std::string dir = Temp / "a\\b\\";  // parents missing
    TVorlumeInstallerSettings settings(kCategory);
    Fill(settings, dir);
    TInstallerLanguage language;
    language.SetString("INSTALLATION_SAVESETTINGS", "Saving the settings");
    TProgressLog progress;

    ASSERT_TRUE(settings.Save(progress.Event(), &language));
    EXPECT_EQ(progress.Calls, (TCalls{{100, "Saving the settings"}}));

    const HKEY machine = HKEY_LOCAL_MACHINE, user = HKEY_CURRENT_USER;
    EXPECT_EQ(GetInteger(machine, "Install_Type_4711"), 0);
    EXPECT_EQ(GetString(machine, "Install_Path_4711"), dir);
    EXPECT_EQ(GetInteger(machine, "UseProxy"), 1);
    EXPECT_EQ(GetString(machine, "ProxyServer"), "proxy.lan");
    EXPECT_EQ(GetInteger(machine, "ProxyPort"), 8080);
    EXPECT_EQ(GetInteger(machine, "ProxyAuth"), 1);
    EXPECT_EQ(GetString(machine, "ProxyUsername"), "user");
    EXPECT_EQ(GetString(machine, "ProxyPassword"), PasswordCipher::Encode("secret", BuildSettings::SettingsPassPhrase));
    EXPECT_EQ(GetInteger(user, "Language"), 6);
    EXPECT_EQ(GetInteger(user, "CheckForSTLLink"), 0);
    EXPECT_EQ(GetValue(user, "Install_Path_4711").Type, DWORD(REG_NONE));
    EXPECT_EQ(GetValue(machine, "Language").Type, DWORD(REG_NONE));

    EXPECT_EQ(ReadFile(dir + "install.dat"),
              "<root>\r\n\t<category>4711</category>\r\n\t<language>5</language>\r\n\t<type>0</type>\r\n"
              "\t<proxyserver>proxy.lan</proxyserver>\r\n\t<proxyport>8080</proxyport>\r\n"
              "\t<proxyuser>user</proxyuser>\r\n\t<proxypassword>" +
                  PasswordCipher::Encode("secret", BuildSettings::SettingsFilePassPhrase) +
                  "</proxypassword>\r\n\t<useproxy>1</useproxy>\r\n\t<createstartmenu>0</createstartmenu>\r\n"
                  "\t<linkstlfiles>1</linkstlfiles>\r\n</root>\r\n");

    // Again over an older, longer file; without an authenticating user, and
    // without callback or language.
    WriteFile(dir + "install.dat", std::string(2000, 'x'));
    settings.ProxyUser.clear();
    ASSERT_TRUE(settings.Save({}, nullptr));
    EXPECT_EQ(GetInteger(machine, "ProxyAuth"), 0);
    const std::string replaced = ReadFile(dir + "install.dat");
    EXPECT_NE(replaced.find("\t<proxyuser></proxyuser>\r\n"), std::string::npos);
    EXPECT_EQ(replaced.find("xx"), std::string::npos);  // nothing of the older file left
}

TEST_F(InstallerSettings, LanguageNumberForTheInstalledProduct) {
    const std::pair<uint8_t, int32_t> cases[] = {{0, 2}, {1, 1}, {5, 6}, {255, 256}};
    for (const auto& [id, number] : cases) {
        TVorlumeInstallerSettings settings(kCategory);
        settings.LanguageId = id;
        settings.InstallPath = Temp.Path();
        ASSERT_TRUE(settings.Save({}, nullptr));
        EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, "Language"), number) << int(id);
    }
}

TEST_F(InstallerSettings, PerUserSettingsRoundTripThroughRegistryAndFile) {
    const struct {
        std::string Password;
        size_t StoredLength;
    } cases[] = {
        {"", 24},
        {"0123456789abcdef", 44},
        {"p\xC3\xA4ss w\xC3\xB6rd \xCE\xA9", 24},
    };
    const std::string dir = Temp / "Pr\xC3\xB6gr\xC3\xA4mme \xCE\xA9\\";
    for (const auto& c : cases) {
        Clean();
        TVorlumeInstallerSettings saved(kCategory);
        Fill(saved, dir);
        saved.PerUser = true;
        saved.ProxyUser = "\xC3\xBCser";
        saved.ProxyPassword = c.Password;
        ASSERT_TRUE(saved.Save({}, nullptr));
        EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, "Install_Type_4711"), 1);
        EXPECT_EQ(GetValue(HKEY_LOCAL_MACHINE, "Install_Type_4711").Type, DWORD(REG_NONE));
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, "ProxyPassword").size(), c.StoredLength);
        {
            TUniCodeFileStream stream(dir + "install.dat", fmOpenRead);
            TXMLFile read(stream, stream.GetSize(), false, true);
            EXPECT_EQ(read.Root()->GetValue("proxypassword").size(), c.StoredLength);
        }

        TVorlumeInstallerSettings loaded(kCategory);
        loaded.Load();
        EXPECT_EQ(loaded.InstallPath, dir);
        EXPECT_TRUE(loaded.PerUser);
        EXPECT_EQ(loaded.LanguageId, 5);
        EXPECT_EQ(loaded.ProxyServer, "proxy.lan");
        EXPECT_EQ(loaded.ProxyPort, 8080);
        EXPECT_EQ(loaded.ProxyUser, "\xC3\xBCser");
        EXPECT_EQ(loaded.ProxyPassword, c.Password);
        EXPECT_TRUE(loaded.UseProxy);
        EXPECT_FALSE(loaded.CreateStartMenu);
        EXPECT_TRUE(loaded.LinkSTLFiles);
    }
}

TEST_F(InstallerSettings, ASaveThatFailsReportsLastAndKeepsTheRegistryValues) {
    const std::string blocked = Temp / "blocked\\";
    std::filesystem::create_directories(std::filesystem::u8path(blocked + "install.dat"));  // a directory
    const struct {
        std::string InstallPath;
        std::string Message;
    } cases[] = {
        {"", "Unable to create directory \"\""},
        {blocked, "Unable to create file \"" + blocked + "install.dat\""},
    };
    for (const auto& c : cases) {
        Clean();
        TVorlumeInstallerSettings settings(kCategory);
        Fill(settings, c.InstallPath);
        TInstallerLanguage language;
        language.SetString("INSTALLATION_SAVESETTINGS", "Saving");
        TProgressLog progress;
        EXPECT_FALSE(settings.Save(progress.Event(), &language));
        EXPECT_EQ(progress.Calls, (TCalls{{100, "Saving"}, {100, c.Message}}));
        EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "Install_Path_4711"), c.InstallPath);
        EXPECT_EQ(GetInteger(HKEY_LOCAL_MACHINE, "ProxyPort"), 8080);
        EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, "Language"), 6);
        EXPECT_FALSE(settings.Save({}, nullptr));  // no callback: nothing reported, still false
    }
}

}  // namespace

namespace {

std::string Environment(const wchar_t* name) {
    wchar_t buffer[MAX_PATH] = {};
    GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return Narrow(buffer);
}

TEST(InstallerSettingsFolders, BaseFoldersOfTheShellWithADelimiter) {
    TVorlumeInstallerSettings settings(kCategory);
    ASSERT_NE(Environment(L"APPDATA"), "");
    EXPECT_EQ(settings.AppDataFolder(), Environment(L"APPDATA") + "\\");
    ASSERT_NE(Environment(L"ProgramFiles"), "");
    EXPECT_EQ(settings.ProgramFilesFolder(), Environment(L"ProgramFiles") + "\\");
}

TEST(InstallerSettingsFolders, ProgramFilesFolderOutsideTheCodePage) {
    TTempDirectory temp;
    const std::string folder = temp / "Programme \xCE\xA9";  // Omega: in no Western code page
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    TSavedRegistryValues values(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion",
                                {L"ProgramFilesDir"});
    values.Set(L"ProgramFilesDir", Sz(folder));
    EXPECT_EQ(TVorlumeInstallerSettings(kCategory).ProgramFilesFolder(), folder + "\\");
}

}  // namespace
