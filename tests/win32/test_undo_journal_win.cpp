// The undo journal against Wine's registry and a file held open by another
// process.
#include "packages/Unit_UndoJournal.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "foundation/Unit_PortableRegistry.h"
#include "foundation/Unit_UniCode.h"

#include "TempDirectory.h"
#include "win32/HeldFile.h"
#include "win32/RegistryTestKey.h"

#include <gtest/gtest.h>

namespace {

// The registry tests attach a TUndoJournal as Observer, change keys under a TRegistryTestKey and
// check what Rollback restores, removes or refuses to remove. The file test calls BeforeWriteFile
// directly, first while another process holds the file and then after its release. In each case
// Rollback's result is checked against the real state of the registry or the disk, and in the
// foreign-value case against Problems() too.
TEST(UndoJournalRegistry, RollbackPutsBackValuesAndRemovesCreatedKeys) {
    TRegistryTestKey key;
    key.SetRaw("kept", REG_BINARY, {1, 2, 3});
    // An expandable string with an unexpanded variable and a letter outside ASCII: both the type
    // and the exact bytes have to come back.
    key.SetRaw("replaced", REG_EXPAND_SZ, TRegistryTestKey::Utf16Bytes("%TEMP%\\ä"));
    {
        // The journal is declared before the registry object that points to it, so it is destroyed
        // after it.
        TUndoJournal journal;
        TPortableRegistry reg;
        reg.Observer = &journal;
        reg.SetRootKey(TRootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey("\\" + key.Path, true));
        reg.WriteInteger("replaced", 7);    // another type over the old value
        reg.WriteString("added", "new");
        // The empty name addresses the key's default value, which did not exist before either.
        reg.WriteUnicodeString("", "default");
        reg.CloseKey();
        // One call creates two levels, "one" and "two", and the rollback has to remove both.
        ASSERT_TRUE(reg.OpenKey("\\" + key.Path + "\\one\\two\\", true));
        reg.WriteUnicodeString("deep", "x");
        reg.CloseKey();
        // Without this check the final test for the missing key would also pass if the key had
        // never been created.
        ASSERT_TRUE(RegistryKeyExists(TRootKey::CurrentUser, key.Path + "\\one\\two"));
        // Problems() is read only when the expectation fails, so an empty list is not touched
        // after a good rollback.
        EXPECT_TRUE(journal.Rollback()) << journal.Problems().front();
    }
    DWORD type = 0;
    EXPECT_EQ(key.GetRaw("kept", type), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(key.GetRaw("replaced", type), TRegistryTestKey::Utf16Bytes("%TEMP%\\ä"));
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    // GetRaw reports an absent value through the type REG_NONE.
    key.GetRaw("added", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_NONE));
    key.GetRaw("", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_NONE));
    EXPECT_FALSE(RegistryKeyExists(TRootKey::CurrentUser, key.Path + "\\one"));
}

TEST(UndoJournalRegistry, AKeyThatGainedForeignValuesIsLeftInPlace) {
    TRegistryTestKey key;
    TUndoJournal journal;
    TRegistry reg;
    reg.Observer = &journal;
    ASSERT_TRUE(reg.OpenKey("\\" + key.Path + "\\mine", true));
    reg.CloseKey();
    TRegistry other;  // written by someone else meanwhile: not recorded
    // Opened without permission to create: the key must already be there from the recorded OpenKey
    // above.
    ASSERT_TRUE(other.OpenKey("\\" + key.Path + "\\mine", false));
    other.WriteString("theirs", "x");
    other.CloseKey();
    // The rollback gives up on this key only, reports it by name and returns false, because
    // deleting it would take the foreign value along.
    EXPECT_FALSE(journal.Rollback());
    ASSERT_EQ(journal.Problems().size(), 1u);
    EXPECT_NE(journal.Problems()[0].find("mine"), std::string::npos);
    EXPECT_TRUE(RegistryKeyExists(TRootKey::CurrentUser, key.Path + "\\mine"));
}

TEST(UndoJournalFiles, AFileHeldOpenByAnotherProgramIsRefusedBeforeAnythingChanges) {
    TTempDirectory dir;
    const std::string path = dir / "vorlume.exe";
    {
        // The block closes this stream before THeldFile opens the file, so that the other process
        // is the only one holding it.
        TUniCodeFileStream file(path, fmCreate);
        file.WriteBuffer("old", 3);
    }
    THeldFile held(path);
    TUndoJournal journal;
    try {
        journal.BeforeWriteFile(path);
        FAIL() << "a file in use was moved aside";
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find("vorlume.exe"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("in use by another program"), std::string::npos) << e.what();
    }
    // The refused call must leave no entry behind, or a later rollback would try to undo a move
    // that never took place.
    EXPECT_EQ(journal.Count(), 0u);
    held.Release();
    // The same journal stays usable after the refusal and accepts the file once it is released.
    EXPECT_NO_THROW(journal.BeforeWriteFile(path));
    EXPECT_FALSE(FileExists(path));  // moved aside for the new version
    EXPECT_TRUE(journal.Rollback());
    EXPECT_TRUE(FileExists(path));
}

}  // namespace
