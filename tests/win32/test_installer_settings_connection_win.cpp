// The connection steps of the installer's settings against the reference
// update server on 127.0.0.1, directly and through tinyproxy.
#include "HttpTestServers.h"
#include "ShellTestSupport.h"
#include "UpdaterTestSupport.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Com.h"
#include "platform/ShellFolders.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_VorlumeSettings.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int32_t kCategory = 4711;

class InstallerSettingsConnection : public updater_test::UpdateServerSuite {
protected:
    static void SetUpTestSuite() {
        UpdateServerSuite::SetUpTestSuite();
        Proxy = std::make_unique<THttpTestServers>();
    }
    static void TearDownTestSuite() {
        Proxy.reset();
        UpdateServerSuite::TearDownTestSuite();
    }
    void SetUp() override {
        UpdateServerSuite::SetUp();
        ServeList(kCategory, {{9001, "offered by the server", 3, "10"}});
    }
    static inline std::unique_ptr<THttpTestServers> Proxy;
};

TEST_F(InstallerSettingsConnection, DirectConnectionUsesNoProxyWhateverTheFieldsHold) {
    TVorlumeInstallerSettings settings(kCategory);
    settings.ProxyServer = "127.0.0.1";
    settings.ProxyPort = Proxy->ClosedPort;  // would fail if it were used
    settings.InstallOptions = {"B", "A", "B"};
    settings.ErrorText = "earlier";
    settings.TestConnection(Server->Url());
    EXPECT_EQ(settings.ConnectionState, TConnectionState::Direct);
    EXPECT_EQ(settings.ErrorText, "");
    ASSERT_NE(settings.Updater, nullptr);
    EXPECT_FALSE(settings.Updater->Embedded);
    EXPECT_TRUE(settings.Updater->IncludeFlagged);
    EXPECT_EQ(settings.Updater->Options, (std::vector<std::string>{"B", "A"}));
    EXPECT_NE(settings.Updater->FindPackage(9001), nullptr);
    EXPECT_EQ(Requests(), "/update/update.php?catid=4711&update=0&options=B,A\n");
}

TEST_F(InstallerSettingsConnection, ProxyConnectionPassesTheCredentials) {
    // The same address as the direct tests: a connection left from them must
    // not carry the proxied requests.
    const std::string server = Server->Url();
    TVorlumeInstallerSettings settings(kCategory);
    settings.UseProxy = true;
    settings.ProxyServer = "127.0.0.1";
    settings.ProxyPort = Proxy->ProxyPort;
    settings.ProxyUser = "user";
    settings.ProxyPassword = "wrong";  // the proxy refuses
    settings.TestConnection(server);
    EXPECT_EQ(settings.ConnectionState, TConnectionState::Failed);
    EXPECT_NE(settings.ErrorText, "");
    EXPECT_EQ(settings.Updater, nullptr);
    EXPECT_EQ(Requests(), "");

    settings.ProxyPassword = "password";
    settings.TestConnection(server);
    EXPECT_EQ(settings.ConnectionState, TConnectionState::Proxy) << settings.ErrorText;
    EXPECT_EQ(settings.ErrorText, "");
    ASSERT_NE(settings.Updater, nullptr);
    EXPECT_NE(settings.Updater->FindPackage(9001), nullptr);
    EXPECT_EQ(Requests(), "/update/update.php?catid=4711&update=0\n");
}

TEST_F(InstallerSettingsConnection, FailuresEndInStateFourWithTheMessage) {
    for (const char* fault : {"", "name=status&code=500&path=update", "name=drop&path=update"}) {
        SCOPED_TRACE(fault);
        Server->Control("clear");
        TVorlumeInstallerSettings settings(kCategory);
        settings.TestConnection(Server->Url());
        ASSERT_EQ(settings.ConnectionState, TConnectionState::Direct);  // a working updater to replace
        settings.TestConnection(ServerWith(fault));  // no fault: an address that refuses
        EXPECT_EQ(settings.ConnectionState, TConnectionState::Failed);
        EXPECT_NE(settings.ErrorText, "");
        EXPECT_EQ(settings.Updater, nullptr);
    }
}

TEST_F(InstallerSettingsConnection, PrepareOfflineUsesTheCarriedPackagesOnly) {
    TVorlumeInstallerSettings settings(kCategory);
    settings.TestConnection(UnreachableUrl());
    ASSERT_EQ(settings.ConnectionState, TConnectionState::Failed);
    settings.UseProxy = true;
    settings.ProxyServer = "127.0.0.1";
    settings.ProxyPort = Proxy->ClosedPort;
    settings.PrepareOffline();
    EXPECT_EQ(settings.ConnectionState, TConnectionState::Embedded);
    EXPECT_EQ(settings.ErrorText, "");
    ASSERT_NE(settings.Updater, nullptr);
    EXPECT_TRUE(settings.Updater->Embedded);
    EXPECT_GT(settings.Updater->Count(), 0);
    EXPECT_EQ(settings.Updater->FindPackage(9001), nullptr);
    EXPECT_EQ(Requests(), "");
}

TEST_F(InstallerSettingsConnection, ShellIntegrationRecordsTheStartMenuInTheUpdater) {
    TComApartment com;
    TTempDirectory dir;
    const std::string folder = "vorlume settings " + std::to_string(std::random_device()());
    TInstallerLanguage language;
    language.SetString("STARTMENU_DIRECTORY_4711", folder);
    language.SetString("VORLUME_NAME_4711", "vorlume Settings");
    TVorlumeInstallerSettings settings(kCategory);
    settings.PerUser = true;
    settings.LinkSTLFiles = false;
    settings.InstallPath = dir.Path();
    settings.PrepareOffline();
    ASSERT_NE(settings.Updater, nullptr);

    language.SetString("UNINSTALL_LINKNAME", "Uninstall %s.lnk");
    language.SetString("WEBPAGE_LINKNAME", "vorlume Website.url");
    language.SetString("UPDATER_LINKNAME", "Update %d.lnk");
    std::vector<std::string> lines;
    settings.RegisterShellIntegration(&language, nullptr, [&lines](int32_t percent, const std::string& message) {
        EXPECT_EQ(percent, 100);
        lines.push_back(message);
    });
    // The malformed updater link name is reported as a line of the run.
    EXPECT_EQ(lines, std::vector<std::string>{
                         "UPDATER_LINKNAME: Format \"Update %d.lnk\" invalid or incompatible with argument"});
    const std::string menu = GetSpecialFolder(csidlPrograms) + "\\" + folder;
    const std::vector<std::string>& files = settings.Updater->AdditionalFiles;
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], menu);
    EXPECT_EQ(files[1], menu + "\\vorlume Settings.lnk");
    EXPECT_EQ(shelltest::ReadLink(files[1]).Path, dir / "vorlume.exe");

    std::error_code ignored;
    std::filesystem::remove_all(shelltest::FsPath(menu), ignored);
    for (const char* key : {"vorlume.tarnproject", ".tarnproject", "vorlume.netproject", ".netproject", "vorlume"})
        shelltest::DeleteKey(HKEY_CURRENT_USER, std::string("Software\\Classes\\") + key);
}

}  // namespace
