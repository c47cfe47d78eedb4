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

TEST(ShellFolders, AFallbackPathOutsideTheCodePageArrivesWhole) {
    TSavedRegistryValues user(HKEY_CURRENT_USER, kShellFolders, {L"VorlumeTest"});
    for (const char* path : {"C:\\users\\J\xC3\xBCrgen\\Start Menu",         // in the code page
                             "C:\\users\\\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",  // Cyrillic
                             "C:\\users\\\xE7\x8E\x8B\\\xF0\x9F\x98\x80"}) {  // Chinese, emoji
        user.Set(L"VorlumeTest", Sz(path));
        EXPECT_EQ(GetShellFolder(kNoSuchFolder, "VorlumeTest"), path);
    }
}

}  // namespace
