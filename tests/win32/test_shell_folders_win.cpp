// Special folders from Wine's shell, and the "Shell Folders" values behind them.
#include "SavedRegistryValues.h"
#include "platform/ShellFolders.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kNoSuchFolder = 0x00FF;
constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

TEST(ShellFolders, KnownFoldersComeFromTheShell) {
    const std::string appData = GetSpecialFolder(csidlAppData);
    EXPECT_NE(appData, "");
    EXPECT_EQ(GetShellFolder(csidlAppData, "no such value"), appData);
    EXPECT_NE(GetFolderPath(csidlProgramFiles), "");
    EXPECT_EQ(GetSpecialFolder(kNoSuchFolder), "");
    EXPECT_EQ(GetFolderPath(kNoSuchFolder), "");
}

TEST(ShellFolders, UnknownFoldersFallBackToTheUserThenTheMachine) {
    TSavedRegistryValues user(HKEY_CURRENT_USER, kShellFolders, {L"VorlumeTest"});
    TSavedRegistryValues machine(HKEY_LOCAL_MACHINE, kShellFolders, {L"VorlumeTest"});
    EXPECT_EQ(GetShellFolder(kNoSuchFolder, "VorlumeTest"), "");
    machine.Set(L"VorlumeTest", Sz("C:\\machine"));
    EXPECT_EQ(GetShellFolder(kNoSuchFolder, "VorlumeTest"), "C:\\machine");
    user.Set(L"VorlumeTest", Sz("C:\\user"));
    EXPECT_EQ(GetShellFolder(kNoSuchFolder, "VorlumeTest"), "C:\\user");
}

}  // namespace
