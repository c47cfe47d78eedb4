// Starting programs through the shell and waiting for them, the autorun
// command of a package, and the Administrators check, against Wine.
#include "common/ContainerFixtures.h"
#include "TempDirectory.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Process.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Process, RunAndWaitReturnsAfterTheProgramEnded) {
    TTempDirectory dir;
    // The marker is written only after a delay: it exists on return only if
    // the call waited; it lands in the working directory given.
    RunAndWait("cmd.exe", "/c ping -n 3 127.0.0.1 >nul & echo done>marker.txt", dir.Path(), true);
    EXPECT_EQ(ReadFile(fs::path(dir.Path()) / "marker.txt"), "done\r\n");
}

TEST(Process, FailedStartRaisesTheSystemText) {
    TTempDirectory dir;
    try {
        RunAndWait(dir / "missing.exe", "", dir.Path(), true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message.empty());
    }
}

TEST(Process, AutoRunCommandRunsFromTheInstallationDirectory) {
    TContainerBuilder builder;
    builder.AddPackageFile("", "run.bat", Bytes("@echo %*>args.txt\r\n@cd>cwd.txt\r\n"));
    builder.SetAutoRunCommand("run.bat /quiet /x");
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    TTempDirectory dir;
    std::vector<std::string> installed;
    package.ExtractTo(dir.Path(), nullptr, installed);
    RunAutoRunCommand(dir.Path(), package.AutoRunCommand);
    EXPECT_EQ(ReadFile(fs::path(dir.Path()) / "args.txt"), "/quiet /x\r\n");
    std::string cwd = ReadFile(fs::path(dir.Path()) / "cwd.txt");
    EXPECT_EQ(LowerCase(cwd), LowerCase(dir.Path().substr(0, dir.Path().size() - 1) + "\r\n"));
}

TEST(Process, WineUserIsAnAdministrator) { EXPECT_TRUE(IsUserAdmin()); }

}  // namespace
