// Putting the files of an update into place all together, against Wine's
// real file system: everything arrives, or everything is as it was; and the
// updater's window without an installation to update.
#include "GuiTesting.h"
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "gui/FormLayout.h"
#include "updater/Updater_Main.h"
#include "updater/Updater_Replacement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
void Put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::u8path(path).parent_path());
    std::ofstream(fs::u8path(path), std::ios::binary) << text;
}
std::string Get(const std::string& path) {
    std::ifstream file(fs::u8path(path), std::ios::binary);
    if (!file) return "<missing>";
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An installation with three files, and an update that replaces one, adds
// one in a new folder and drops one.
struct TUpdateFixture {
    TTempDirectory Dir;
    std::unique_ptr<TFileReplacement> Replacement;
    TUpdateFixture() {
        Put(Dir / "vorlume.exe", "old program");
        Put(Dir / "lib\\tables.bin", "old tables");
        Put(Dir / "old\\readme.txt", "old readme");
        Replacement = std::make_unique<TFileReplacement>(Dir.Path());
        Put(Replacement->StagingFolder(0) + "vorlume.exe", "new program");
        Put(Replacement->StagingFolder(0) + "new\\whatsnew.txt", "new text");
        Replacement->Add(0, {"vorlume.exe", "new/whatsnew.txt"}, {"old/readme.txt"});
    }
    void ExpectOld() {
        EXPECT_EQ(Get(Dir / "vorlume.exe"), "old program");
        EXPECT_EQ(Get(Dir / "old\\readme.txt"), "old readme");
        EXPECT_EQ(Get(Dir / "new\\whatsnew.txt"), "<missing>");
        EXPECT_FALSE(fs::exists(fs::u8path(Dir / "new"))) << "the folder the update made";
        EXPECT_EQ(Get(Dir / "lib\\tables.bin"), "old tables");
    }
};
}  // namespace

TEST(FileReplacement, BringsTheNewFilesAndDropsTheOldOnesTogether) {
    TUpdateFixture update;
    update.Replacement->CheckFilesAreFree();
    update.Replacement->Commit();
    update.Replacement->Finish();
    update.Replacement.reset();
    EXPECT_EQ(Get(update.Dir / "vorlume.exe"), "new program");
    EXPECT_EQ(Get(update.Dir / "new\\whatsnew.txt"), "new text");
    EXPECT_EQ(Get(update.Dir / "lib\\tables.bin"), "old tables");
    EXPECT_FALSE(fs::exists(fs::u8path(update.Dir / "old"))) << "the folder of the dropped file";
    EXPECT_FALSE(fs::exists(fs::u8path(update.Dir / "~vorlume-update"))) << "the staging folder";
}

TEST(FileReplacement, AFileInUseIsNamedBeforeAnythingChanges) {
    TUpdateFixture update;
    HANDLE held = CreateFileW(fs::u8path(update.Dir / "vorlume.exe").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        update.Replacement->CheckFilesAreFree();
        ADD_FAILURE() << "a file in use went unnoticed";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("vorlume.exe"), std::string::npos) << e.Message;
    }
    CloseHandle(held);
    update.Replacement.reset();
    update.ExpectOld();
    EXPECT_FALSE(fs::exists(fs::u8path(update.Dir / "~vorlume-update")));
}

TEST(FileReplacement, AFailureHalfWayPutsEverythingBack) {
    TUpdateFixture update;
    // The dropped file is held open: its move fails after the program was replaced.
    HANDLE held = CreateFileW(fs::u8path(update.Dir / "old\\readme.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_THROW(update.Replacement->Commit(), Exception);
    CloseHandle(held);
    update.ExpectOld();
}

TEST(FileReplacement, ACommitThatIsNotFinishedIsUndone) {
    TUpdateFixture update;
    update.Replacement->Commit();
    EXPECT_EQ(Get(update.Dir / "vorlume.exe"), "new program");
    // A later step failed: the replacement goes without Finish.
    update.Replacement.reset();
    update.ExpectOld();
    EXPECT_FALSE(fs::exists(fs::u8path(update.Dir / "~vorlume-update")));
}

TEST(UpdaterForm, WithoutARecordItSaysWhyAndOffersNoUpdate) {
    TGuiFixture gui;
    RegisterFormResource("TUpdaterForm", "TUPDATERFORM");
    TTempDirectory dir;
    TUpdaterForm::Directory = dir.Path();
    auto form = CreateForm<TUpdaterForm>();
    EXPECT_EQ(form->Caption(), "vorlume update");
    EXPECT_EQ(form->Button_Update->Caption(), "Update");
    ASSERT_EQ(form->ListBox->Count(), 1);
    EXPECT_EQ(form->ListBox->Items(0).rfind("Fatal error: ", 0), 0u) << form->ListBox->Items(0);
    EXPECT_FALSE(form->Button_Update->Enabled());
    EXPECT_TRUE(gui.Errors.empty()) << gui.Errors;
}
