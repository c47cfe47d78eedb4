// The updater's download/check and installation runs and its install-state
// file, with the packages the program carries and a real update server.
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Exceptions.h"
#include "win32/UpdaterTestSupport.h"
#include "common/ContainerFixtures.h"
#include "BuildSettings.h"

#include <algorithm>
#include <filesystem>

using namespace updater_test;

namespace {
bool FileExists(const std::string& path) { return std::filesystem::exists(std::filesystem::u8path(path)); }

std::vector<int32_t> InstalledVersions(TVorlumeUpdater& updater) {
    std::vector<int32_t> versions;
    for (int32_t i = 0; i < updater.Count(); ++i) versions.push_back(updater.Items(i)->InstalledVersion);
    return versions;
}
}  // namespace

class UpdaterRuns : public UpdateServerSuite {
protected:
    std::unique_ptr<TVorlumeUpdater> Online() {
        return std::make_unique<TVorlumeUpdater>(51, true, "", 3128, "", "", false, Server->Url());
    }
    std::unique_ptr<TInstallerLanguage> Language = English();
    TProgressLog Log;
};

TEST_F(UpdaterRuns, ObtainTakesCarriedPackagesAndDownloadsNewerOnes) {
    // Real packages, since each is opened and checked once it is obtained.
    const std::string newer = ResourceBytes("PACKAGE_5104", "DAT"), serverOnly = ResourceBytes("PACKAGE_5101", "DAT");
    ServePackage(5101, newer);
    ServePackage(7000, serverOnly);
    ServeList(51, {{5100, "program files", 6, "-1", 0},
                   {5101, "libraries", 6, "auto", 0},
                   {7000, "extras", 1, "auto", 0}});
    auto updater = Online();
    updater->LoadPackageList(*ListStream({{5100, "program files", 6, "-1", 0},
                                          {5101, "libraries", 5, "-1", 0},
                                          {5102, "uninstaller", 5, "-1", 0}}));
    updater->FindPackage(5102)->InstalledVersion = 5;  // needs nothing
    updater->QueryServer(0);
    Server->Control("clear");

    EXPECT_TRUE(updater->ObtainPackages(Log.Event(), Language.get()));
    EXPECT_TRUE(updater->ObtainSucceeded);
    EXPECT_EQ(Log.Messages(), (std::vector<std::string>{"Unpacking and checking package \"program files\"..",
                                                        "Loading package \"libraries\"..",
                                                        "Loading package \"extras\"..",
                                                        "Download successful.."}));
    EXPECT_EQ(Requests(), "/update/download.php?id=5101\n/update/download.php?id=7000\n");
    EXPECT_EQ(StreamText(*updater->FindPackage(5100)->Data), ResourceBytes("PACKAGE_5100", "DAT"));
    EXPECT_EQ(StreamText(*updater->FindPackage(5101)->Data), newer);
    EXPECT_EQ(StreamText(*updater->FindPackage(7000)->Data), serverOnly);
    EXPECT_EQ(updater->FindPackage(5102)->Data, nullptr);
    EXPECT_FALSE(updater->Progress) << "the callback is dropped after the run";
}

TEST_F(UpdaterRuns, EmbeddedRunChecksAndInstallsTheShippedPackages) {
    TTempDirectory target;
    TVorlumeUpdater updater(51, true, "", 80, "", "", true, UnreachableUrl());
    updater.LoadPackageList();
    ASSERT_TRUE(updater.ObtainPackages(Log.Event(), Language.get()));
    EXPECT_EQ(Log.Messages(), (std::vector<std::string>{"Unpacking and checking package \"program files\"..",
                                                        "Unpacking and checking package \"libraries\"..",
                                                        "Unpacking and checking package \"uninstaller\"..",
                                                        "Unpacking and checking package \"updater\"..",
                                                        "Unpacking and checking package \"samples\"..",
                                                        "successful.."}));
    Log.Calls.clear();
    updater.InstallPackages(target.Path(), Log.Event(), Language.get());
    EXPECT_TRUE(updater.InstallSucceeded);
    EXPECT_EQ(InstalledVersions(updater), (std::vector<int32_t>{6, 3, 5, 5, 1}));
    EXPECT_EQ(Log.Messages().front(), "Installing package \"program files\"..");
    EXPECT_EQ(Log.Messages().size(), 5u);
    for (const char* file : {"vorlume.exe", "lib\\printers.xml", "vorlumeUninstaller.exe", "vorlumeUpdater.exe",
                             "samples\\calibration-cube.stl"})
        EXPECT_TRUE(FileExists(target / file)) << file;
    EXPECT_EQ(updater.FindPackage(5104)->InstalledFiles,
              (std::vector<std::string>{"samples\\calibration-cube.stl", "samples\\calibration-cube.tarnproject"}));
}

// Texts with a percent sign, as a translation or a customer may have them:
// only the texts that take the package name are formatted, one that cannot
// be formatted is shown as it is, and neither fails the run.
TEST_F(UpdaterRuns, TextsWithAPercentSignNeitherFailTheRunNorHideItsLines) {
    struct TTexts : TStringSource {
        std::string GetString(const std::string& key) override {
            if (key == "RESOURCE_LOADING") return "Paket %s zu 0% gepr\xC3\xBC" "ft";  // cannot be formatted
            if (key == "RESOURCE_FINISHED") return "100% fertig";
            if (key == "INSTALLATION_INSTALLING") return "Installiere %s";
            return "";
        }
    } texts;
    TVorlumeUpdater updater(51, true, "", 80, "", "", true, UnreachableUrl());
    updater.LoadPackageList();
    EXPECT_TRUE(updater.ObtainPackages(Log.Event(), &texts));
    std::vector<std::string> checked(5, "Paket %s zu 0% gepr\xC3\xBC" "ft");
    checked.push_back("100% fertig");
    EXPECT_EQ(Log.Messages(), checked);
    Log.Calls.clear();
    TTempDirectory target;
    updater.InstallPackages(target.Path(), Log.Event(), &texts);
    EXPECT_TRUE(updater.InstallSucceeded);
    ASSERT_FALSE(Log.Messages().empty());
    EXPECT_EQ(Log.Messages().front(), "Installiere program files");
}

TEST_F(UpdaterRuns, AFailedObtainReportsBothLines) {
    ServePackage(5101, std::string(1200, 'x'));
    const struct {
        bool Embedded;
        int32_t Carried, Offered, Announced;
        const char* Fault;
        std::vector<std::string> Lines;
    } cases[] = {
        {true, 1, 0, -1, "", {"Unpacking and checking package \"missing\"..",
                              "Check failed! Please consider a online install...", "Resource PACKAGE_9999 not found"}},
        {false, 0, 1, 1000, "", {"Loading package \"missing\"..", "Download failed! Please try again...",
                                 "invalid download filesize: 1200 / 1000"}},
        {false, 0, 1, -1, "name=status&code=404", {"Loading package \"missing\"..",
             "Download failed! Please try again...",
             "The package \"missing\" could not be fetched from the update server: it answered with status 404"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.back());
        Server->Control("clear");
        if (*c.Fault) Fault(c.Fault);
        TVorlumeUpdater updater(51, true, "", 80, "", "", c.Embedded, Server->Url());
        TVorlumeUpdaterPackage* before = updater.GetOrAddPackage(5100);
        before->Name = "program files";
        before->EmbeddedVersion = 6;
        TVorlumeUpdaterPackage* failing = updater.GetOrAddPackage(c.Embedded ? 9999 : 5101);
        failing->Name = "missing";
        failing->EmbeddedVersion = c.Carried;
        failing->ServerVersion = c.Offered;
        failing->FileSize = c.Announced;
        TProgressLog log;
        EXPECT_FALSE(updater.ObtainPackages(log.Event(), Language.get()));
        EXPECT_FALSE(updater.ObtainSucceeded);
        std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.Lines);
        EXPECT_NE(before->Data, nullptr) << "what was obtained before stays";
        EXPECT_EQ(failing->Data, nullptr);
        EXPECT_EQ(log.Calls.back().first, 100);
    }
}

TEST_F(UpdaterRuns, AnObtainedPackageThatCannotBeInstalledFailsTheRunWithItsNameAndCause) {
    TContainerBuilder builder;
    builder.AddPackageFile("samples", "cube.stl", Bytes("solid cube"));
    // Signed by a key of the tests, not the build's, with the build's pass
    // phrase and with another (the other causes: the package file's tests).
    TMemoryStream otherKey, otherPhrase;
    builder.Save(otherKey, BuildSettings::ContainerPassPhrase, TestSigningKey());
    builder.Save(otherPhrase, "another pass phrase", TestSigningKey());
    const struct {
        TMemoryStream& Package;
        std::string Cause;
    } cases[] = {
        {otherKey, "package \"samples\" is signed by another key"},
        {otherPhrase, "package \"samples\" cannot be deciphered: it was made with another pass phrase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cause);
        ServePackage(5104, Text(c.Package));
        ServeList(51, {{5104, "samples", 2, "auto", 0}});
        auto updater = Online();
        updater->LoadPackageList(*ListStream({{5104, "samples", 1, "-1", 0}}));
        updater->QueryServer(0);
        TProgressLog log;
        EXPECT_FALSE(updater->ObtainPackages(log.Event(), Language.get()));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Loading package \"samples\"..",
                                                            "Download failed! Please try again...", c.Cause}));
    }
}

TEST_F(UpdaterRuns, DownloadProgressRisesTo100ForLargePackages) {
    const int32_t size = 22 * 1000 * 1000;  // size x 100 does not fit 32 bits
    ServePackage(5100, std::string(size, 'v'));
    ServeList(51, {{5100, "program files", 7, "auto", 0}});
    auto updater = Online();
    updater->QueryServer(0);
    ASSERT_EQ(updater->FindPackage(5100)->FileSize, size);

    // Without a language only the bar moves. The bytes are no package, so the
    // check after the transfer fails the run; the transfer's bar is what counts.
    updater->ObtainPackages(Log.Event(), nullptr);
    EXPECT_TRUE(Log.Messages().empty());
    const std::vector<int32_t> bar = Log.BarOnly();
    ASSERT_GE(bar.size(), 5u);
    EXPECT_EQ(bar.back(), 100);
    int32_t between = 0;
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_GE(bar[i], 0);
        EXPECT_LE(bar[i], 100);
        if (i > 0) EXPECT_GE(bar[i], bar[i - 1]) << "at call " << i;
        between += bar[i] > 0 && bar[i] < 100;
    }
    EXPECT_GE(between, 3) << "percentages while the bytes arrive";

    // One copy: the body, sized once from its length, became the package's data.
    auto* data = dynamic_cast<TMemoryStream*>(updater->FindPackage(5100)->Data.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSize(), size);
    EXPECT_EQ(data->Capacity(), size);
    EXPECT_EQ(updater->Http->Document().Capacity(), 0);
}

TEST_F(UpdaterRuns, NoPercentagesWithoutAKnownSize) {
    ServePackage(5100, std::string(200000, 'v'));
    ServePackage(5101, "");
    for (const auto& [id, announced] : {std::pair{5100, -1}, std::pair{5101, 0}}) {
        SCOPED_TRACE(announced);
        auto updater = Online();
        TVorlumeUpdaterPackage* p = updater->GetOrAddPackage(id);
        p->Name = "p";
        p->ServerVersion = 1;
        p->FileSize = announced;
        TProgressLog log;
        // The bytes are no package: the check after the transfer fails the run.
        EXPECT_FALSE(updater->ObtainPackages(log.Event(), Language.get()));
        using TCalls = std::vector<std::pair<int32_t, std::string>>;
        ASSERT_GE(log.Calls.size(), 3u);
        const TCalls expected = {{0, "Loading package \"p\".."}, {100, ""}, {100, "Download failed! Please try again..."}};
        EXPECT_EQ(TCalls(log.Calls.begin(), log.Calls.begin() + 3), expected);
    }
}

TEST_F(UpdaterRuns, SocketStatusPercentagesForLargeCounts) {
    const struct {
        int32_t Expected;
        std::vector<std::string> Reads;
        std::vector<int32_t> Percentages;
    } cases[] = {
        {2147483647, {"1073741823", "1073741823"}, {49, 99}},
        {2147483647, {"2147483647"}, {100}},
        {1000, {"500", "x", "600"}, {50, 50}},  // not a number counts 0; above 100 is not reported
        {0, {"10"}, {}},
        {-1, {"10"}, {}},
    };
    auto updater = Online();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        TProgressLog log;
        updater->Progress = log.Event();
        updater->ExpectedBytes = c.Expected;
        updater->ReceivedBytes = 12345;
        updater->SocketStatus(THttpStatusEvent::Connected, "");
        EXPECT_EQ(updater->ReceivedBytes, 0);
        for (const std::string& read : c.Reads) updater->SocketStatus(THttpStatusEvent::BytesRead, read);
        EXPECT_EQ(log.BarOnly(), c.Percentages);
    }
}

TEST_F(UpdaterRuns, AnInstallationFailureStopsAtThatPackage) {
    TTempDirectory target;
    auto updater = Online();
    const int32_t ids[] = {5101, 5500, 5104};
    for (int32_t id : ids) {
        TVorlumeUpdaterPackage* p = updater->GetOrAddPackage(id);
        p->Name = "package " + std::to_string(id);
        p->EmbeddedVersion = 2;
        p->ServerVersion = 3;
        if (id != 5500) p->LoadFromResource();
    }
    auto broken = std::make_unique<TMemoryStream>();
    broken->WriteBuffer("not a package", 13);
    updater->FindPackage(5500)->Data = std::move(broken);

    updater->InstallPackages(target.Path(), Log.Event(), Language.get());
    EXPECT_FALSE(updater->InstallSucceeded);
    const std::vector<std::string> lines = Log.Messages();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Installing package \"package 5101\"..");
    EXPECT_EQ(lines[1], "Installing package \"package 5500\"..");
    EXPECT_EQ(lines[2], "Installation failed! Please make sure you have sufficient rights.");
    EXPECT_FALSE(lines[3].empty());
    EXPECT_TRUE(FileExists(target / "lib\\printers.xml"));
    EXPECT_FALSE(FileExists(target / "samples"));
    EXPECT_EQ(InstalledVersions(*updater), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(updater->FindPackage(5101)->InstalledFiles.size(), 3u);
}

TEST_F(UpdaterRuns, InstallStateOfOnePackage) {
    TTempDirectory target;
    auto updater = Online();
    TVorlumeUpdaterPackage* p = updater->GetOrAddPackage(5100);
    p->InstalledVersion = 6;
    p->InstalledFiles = {"vorlume.exe", "readme.txt"};
    updater->AddOption("Pro");
    const std::string file = target / "installstate.dat";
    WriteBytes(file, std::string(5000, 'o'));  // replaced, not overwritten in place
    updater->SaveInstallState(file);

    EXPECT_EQ(ReadBytes(file),
              "<root>\r\n"
              "\t<package>\r\n\t\t<id>5100</id>\r\n\t\t<version>6</version>\r\n"
              "\t\t<file>vorlume.exe</file>\r\n\t\t<file>readme.txt</file>\r\n\t</package>\r\n"
              "\t<additionalfiles></additionalfiles>\r\n"
              "\t<options>\r\n\t\t<option>Pro</option>\r\n\t</options>\r\n"
              "</root>\r\n");
}

TEST_F(UpdaterRuns, InstallStateKeepsNonAsciiPathsAndRaisesWhenUnwritable) {
    TTempDirectory target;
    auto updater = Online();
    const std::string shortcut = "C:\\Benutzer\\J\xC3\xBCrgen\\vorlume.lnk";  // a u-umlaut
    updater->AdditionalFiles.push_back(shortcut);
    const std::string file = target / "installstate.dat";
    updater->SaveInstallState(file);
    TUniCodeFileStream stream(file, fmOpenRead | fmShareDenyWrite);
    TXMLFile document(stream, stream.GetSize(), false, true);
    EXPECT_EQ(document.Root()->FindChild("additionalfiles", true)->GetValue("file"), shortcut);

    EXPECT_THROW(updater->SaveInstallState(target / "no such folder\\installstate.dat"), EStreamError);
}

// The demonstration server's data: the program files one version newer than
// the carried ones, the rest as carried.
TEST(UpdaterOnline, AFullUpdateFromTheDemonstrationServer) {
    std::string data = "Z:" VORLUME_UPDATE_SERVER_DATA;
    std::replace(data.begin(), data.end(), '/', '\\');
    TUpdateServerProcess server(data);
    TTempDirectory target;
    TVorlumeUpdater updater(51, true, "", 3128, "", "", false, server.Url());
    updater.LoadPackageList();
    updater.QueryServer(0);
    auto language = English();
    TProgressLog log;
    ASSERT_TRUE(updater.ObtainPackages(log.Event(), language.get()));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Unpacking and checking package \"libraries\"..",
                                                        "Unpacking and checking package \"uninstaller\"..",
                                                        "Unpacking and checking package \"updater\"..",
                                                        "Unpacking and checking package \"samples\"..",
                                                        "Loading package \"program files\"..",
                                                        "Download successful.."}));
    updater.InstallPackages(target.Path(), log.Event(), language.get());
    ASSERT_TRUE(updater.InstallSucceeded);
    EXPECT_EQ(InstalledVersions(updater), (std::vector<int32_t>{7, 3, 5, 5, 1}));
    EXPECT_TRUE(FileExists(target / "vorlume.exe"));
    updater.SaveInstallState(target / "installstate.dat");
    EXPECT_NE(ReadBytes(target / "installstate.dat").find("<file>samples\\calibration-cube.stl</file>"),
              std::string::npos);
    EXPECT_EQ(server.Control("requests"), "/update/update.php?catid=51&update=0\n/update/download.php?id=5100\n");
}
