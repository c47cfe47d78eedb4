// Installation runs that fail on real faults (a file held open by another
// program, a folder where a file goes, a full disk, an autorun command that
// cannot start, an install-state file that cannot be written): each leaves
// the files and the registry exactly as before the run, and Retry after the
// fault is removed installs completely.
#include "InstallSnapshot.h"
#include "WizardTesting.h"
#include "win32/HeldFile.h"

#include "packages/Unit_VorlumeUpdater.h"
#include "settings/Installer_VorlumeSettings.h"
#include "shell/Installer_Functions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The "file" entries of the install state's additional files.
std::vector<std::string> AdditionalFilesOf(const std::string& installState) {
    const std::string text = ReadText(installState);
    const size_t from = text.find("<additionalfiles>"), to = text.find("</additionalfiles>");
    std::vector<std::string> files;
    if (from == std::string::npos || to == std::string::npos) return files;
    const std::string part = text.substr(from, to - from);
    const std::regex file("<file>([^<]*)</file>");
    for (std::sregex_iterator it(part.begin(), part.end(), file), end; it != end; ++it) files.push_back((*it)[1]);
    return files;
}

class InstallationFaults : public TWizardTest {
protected:
    // A whole installation run into dir through the wizard's pages.
    void Install(const std::string& dir, const std::function<void()>& beforeContinue = nullptr) {
        Form.reset();
        Create();
        ToSettingsPage(false);
        Click(*Form->RadioButton_InstallAsUser);
        Type(*Form->Edit_InstallDir, dir);
        if (beforeContinue) beforeContinue();
        Click(*Form->Button_Settings_Continue);
    }
    TInstallSnapshot Snapshot(const std::string& dir) const {
        return TInstallSnapshot({dir, TInstallerHandler(true).GetProgramsDir()},
                                {{HKEY_CURRENT_USER, L"Software\\Vorlume"},
                                 {HKEY_CURRENT_USER, L"Software\\Classes"},
                                 {HKEY_LOCAL_MACHINE, L"Software\\Vorlume"}});
    }
    bool Succeeded() const { return Form->Settings()->Updater && Form->Settings()->Updater->InstallSucceeded; }
    void RemoveStartMenuFolder() const {
        std::error_code ignored;
        fs::remove_all(fs::u8path(TInstallerHandler(true).GetProgramsDir() + "vorlume"), ignored);
    }
    ~InstallationFaults() override { RemoveStartMenuFolder(); }
};

struct TFault {
    const char* Name;
    bool Earlier;  // over an earlier installation
    // Puts the fault in place in dir; returns what removes it again.
    std::function<std::function<void()>(InstallationFaults& test, const std::string& dir)> Make;
    bool AutoRun = false;  // the run also installs the package whose autorun cannot start
};

class InstallationFault : public InstallationFaults, public ::testing::WithParamInterface<TFault> {};

TEST_P(InstallationFault, LeavesNoResidueAndRetryInstallsCompletely) {
    const TFault& fault = GetParam();
    RemoveStartMenuFolder();
    std::string dir = Dir();
    if (std::string(fault.Name) == "full disk") {
        const char* drive = std::getenv("VORLUME_SMALL_DRIVE");
        if (!drive) GTEST_SKIP() << "runs in vorlume-tests-full-disk, on a small drive";
        dir = std::string(drive) + "\\vorlume-full-disk";
    }
    if (fault.Earlier) {
        Install(dir);
        ASSERT_TRUE(Succeeded()) << "the earlier installation";
    }
    const std::function<void()> removeFault = fault.Make(*this, dir);
    const TInstallSnapshot before = Snapshot(dir);

    Install(dir, [&] {
        if (!fault.AutoRun) return;
        TVorlumeUpdaterPackage* setup = Form->Settings()->Updater->GetOrAddPackage(5990);
        setup->Name = "setup helper";
        setup->EmbeddedVersion = 1;
    });
    EXPECT_FALSE(Succeeded());
    const std::vector<std::string> lines = Lines(*Form->ListBox_Installation);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], T("INSTALLATION_FAILED"));
    EXPECT_EQ(lines.back(), T("INSTALLATION_RESTORED")) << lines[lines.size() - 2];
    EXPECT_EQ(std::count(lines.begin(), lines.end(), T("INSTALLATION_FINISHED")), 0);
    EXPECT_EQ(Form->Button_Installation_Continue->Caption(), T("INSTALLATION_RETRY"));
    EXPECT_EQ(TInstallSnapshot::Difference(before, Snapshot(dir)), std::vector<std::string>{})
        << "residue after: " << lines[lines.size() - 2];

    removeFault();
    if (fault.AutoRun) Form->Settings()->Updater->FindPackage(5990)->Data.reset();
    Click(*Form->Button_Installation_Continue);
    EXPECT_EQ(Lines(*Form->ListBox_Installation), InstalledLines());
    EXPECT_TRUE(Succeeded());
    const std::vector<std::string> files = AdditionalFilesOf(dir + "\\installstate.dat");
    EXPECT_EQ(files.size(), 6u) << "language.dat, the start-menu folder, three links and the web link";
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size()) << "each recorded once";
    for (const char* file : {"vorlume.exe", "vorlumeUpdater.exe", "samples\\calibration-cube.stl", "install.dat"})
        EXPECT_TRUE(fs::is_regular_file(fs::u8path(dir + "\\" + file))) << file;
    if (std::string(fault.Name) == "full disk") fs::remove_all(fs::u8path(dir));
}

// Fills the drive of dir until about half of what an installation needs is free.
std::function<void()> FillDrive(const std::string& dir) {
    uintmax_t installed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(dir)))
        if (entry.is_regular_file()) installed += entry.file_size();
    const std::string filler = dir.substr(0, 2) + "\\filler.bin";
    const uintmax_t free = fs::space(fs::u8path(dir)).available;
    std::ofstream out(fs::u8path(filler), std::ios::binary);
    const std::string block(64 * 1024, '\0');
    for (uintmax_t written = 0; written + installed / 2 + block.size() < free; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    return [filler] { fs::remove(fs::u8path(filler)); };
}

INSTANTIATE_TEST_SUITE_P(
    RealFaults, InstallationFault,
    ::testing::Values(
        TFault{"file in use", true,
               [](InstallationFaults&, const std::string& dir) -> std::function<void()> {
                   // A file of the fourth package: three packages are replaced before it fails.
                   auto held = std::make_shared<THeldFile>(dir + "\\vorlumeUpdater.exe");
                   return [held] { held->Release(); };
               }},
        TFault{"folder in place of a file", false,
               [](InstallationFaults&, const std::string& dir) -> std::function<void()> {
                   const fs::path folder = fs::u8path(dir + "\\samples\\calibration-cube.stl");
                   fs::create_directories(folder);
                   return [folder] { fs::remove(folder); };
               }},
        TFault{"full disk", true,
               [](InstallationFaults&, const std::string& dir) { return FillDrive(dir); }},
        TFault{"autorun cannot start", true,
               [](InstallationFaults&, const std::string&) -> std::function<void()> { return [] {}; }, true},
        TFault{"install state cannot be written", true,
               [](InstallationFaults&, const std::string& dir) -> std::function<void()> {
                   const fs::path state = fs::u8path(dir + "\\installstate.dat");
                   fs::remove(state);
                   fs::create_directory(state);
                   return [state] { fs::remove(state); };
               }}),
    [](const ::testing::TestParamInfo<TFault>& info) {
        std::string name = info.param.Name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A shortcut that cannot be written is a line of its own; the run succeeds
// and records only the shortcuts that exist.
TEST_F(InstallationFaults, AFailedShortcutIsAListLineAndNotRecorded) {
    RemoveStartMenuFolder();
    const std::string folder = TInstallerHandler(true).GetProgramsDir() + "vorlume";
    fs::create_directories(fs::u8path(folder + "\\vorlume.lnk"));  // a folder where the link goes
    Install(Dir());
    EXPECT_TRUE(Succeeded());
    const std::vector<std::string> lines = Lines(*Form->ListBox_Installation);
    ASSERT_EQ(lines.size(), InstalledLines().size() + 1);
    EXPECT_EQ(lines.back(), T("INSTALLATION_FINISHED"));
    const std::string& shortcutLine = lines[lines.size() - 2];
    EXPECT_NE(shortcutLine.find("vorlume.lnk"), std::string::npos) << shortcutLine;
    const std::vector<std::string> files = AdditionalFilesOf(Dir() + "\\installstate.dat");
    EXPECT_EQ(files.size(), 5u);
    for (const std::string& file : files) EXPECT_NE(file, folder + "\\vorlume.lnk");
}

}  // namespace
