// The undo journal on real files and folders: a failed run put back exactly,
// a kept run tidied.
#include "packages/Unit_UndoJournal.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "foundation/Unit_UniCode.h"

#include "FileTree.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    TUniCodeFileStream file(path, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

class UndoJournalTest : public ::testing::Test {
protected:
    // An earlier installation: one file, one folder with a file.
    void SetUp() override {
        ForceDirectoriesUTF8(Dir / "lib");
        WriteText(Dir / "old.txt", "old bytes");
        WriteText(Dir / "lib" + TTempDirectory::Delimiter() + "keep.txt", "kept");
        Before = Tree(Dir.Path());
    }
    // Changes of every kind: a replaced file, new folders with a new file.
    void ChangeEverything(TUndoJournal& journal) {
        journal.BeforeWriteFile(Dir / "old.txt");
        WriteText(Dir / "old.txt", "new bytes");
        const std::string deep = Dir / "a" + TTempDirectory::Delimiter() + "b";
        journal.ForceDirectories(deep);
        const std::string created = deep + TTempDirectory::Delimiter() + "new.txt";
        journal.BeforeWriteFile(created);
        WriteText(created, "created");
        // A second record of the same file in one run keeps the first one.
        journal.BeforeWriteFile(Dir / "old.txt");
        WriteText(Dir / "old.txt", "newer bytes");
    }
    TTempDirectory Dir;
    std::map<std::string, std::string> Before;
};

TEST_F(UndoJournalTest, RollbackRestoresTheEarlierTreeExactly) {
    TUndoJournal journal;
    ChangeEverything(journal);
    EXPECT_EQ(journal.Count(), 4u);  // replaced file, two folders, created file; not the repeat
    EXPECT_NE(Tree(Dir.Path()), Before);
    EXPECT_TRUE(journal.Rollback()) << (journal.Problems().empty() ? "" : journal.Problems()[0]);
    EXPECT_EQ(Tree(Dir.Path()), Before);
    EXPECT_EQ(journal.Count(), 0u);
}

TEST_F(UndoJournalTest, CommitKeepsTheNewFilesAndRemovesTheKeptAsideCopies) {
    {
        TUndoJournal journal;
        ChangeEverything(journal);
        journal.Commit();
        EXPECT_TRUE(journal.Problems().empty());
    }  // a committed journal undoes nothing when it goes
    auto expected = Before;
    expected["old.txt"] = "newer bytes";
    expected["a"] = expected[std::filesystem::path("a/b").make_preferred().string()] = "<dir>";
    expected[std::filesystem::path("a/b/new.txt").make_preferred().string()] = "created";
    EXPECT_EQ(Tree(Dir.Path()), expected);
}

TEST_F(UndoJournalTest, AJournalLeftOpenRollsBackWhenDestroyed) {
    {
        TUndoJournal journal;
        ChangeEverything(journal);
    }
    EXPECT_EQ(Tree(Dir.Path()), Before);
}

TEST_F(UndoJournalTest, AFolderInPlaceOfAFileIsRefusedAndChangesNothing) {
    TUndoJournal journal;
    ForceDirectoriesUTF8(Dir / "thing.dll");
    const auto withFolder = Tree(Dir.Path());
    try {
        journal.BeforeWriteFile(Dir / "thing.dll");
        FAIL() << "a folder in the way was accepted";
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find("thing.dll"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(journal.Count(), 0u);
    EXPECT_EQ(Tree(Dir.Path()), withFolder);
}

TEST_F(UndoJournalTest, AFileInPlaceOfAFolderStopsForceDirectoriesAfterUndoableSteps) {
    TUndoJournal journal;
    journal.ForceDirectories(Dir / "x");
    journal.BeforeWriteFile(Dir / "x" + TTempDirectory::Delimiter() + "blocker");
    WriteText(Dir / "x" + TTempDirectory::Delimiter() + "blocker", "file");
    EXPECT_THROW(journal.ForceDirectories(Dir / "x" + TTempDirectory::Delimiter() + "blocker" +
                                          TTempDirectory::Delimiter() + "y"),
                 EFCreateError);
    EXPECT_TRUE(journal.Rollback());
    EXPECT_EQ(Tree(Dir.Path()), Before);
}

}  // namespace
