// The uninstaller against Wine's real files and registry: only what the
// installation recorded goes, a file in use stops the removal where it can be
// picked up again, and registrations of another installation stay.
#include "GuiTesting.h"
#include "RegistryTestKey.h"
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "gui/FormLayout.h"
#include "settings/Installer_Language.h"
#include "uninstaller/Uninstaller_Main.h"
#include "uninstaller/Uninstaller_Removal.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The helpers lay out a small installation on disk and in the current user's registry, and the
// tests then let TUninstallation or the form remove it. RemoveFiles handles the disk and
// Unregister the registry, both guided by a TInstallationRecord. The form tests write that record
// as install.dat and installstate.dat and set TUninstallerForm::Directory before the form is
// created. Since the registry is shared with real installations, TOtherInstallations hides their
// entries where they would change the outcome.
void Touch(const std::string& path) {
    fs::create_directories(fs::u8path(path).parent_path());
    std::ofstream(fs::u8path(path)) << "x";
}
// Paths are UTF-8 strings here, and u8path converts them, so that names outside ASCII don't depend
// on the code page.
bool Exists(const std::string& path) { return fs::exists(fs::u8path(path)); }

// A recorded installation of category 9051 for the current user in dir.
TInstallationRecord Record(const TTempDirectory& dir) {
    TInstallationRecord record;
    record.Directory = dir.Path();
    record.Category = 9051;
    record.PerUser = true;
    // Each entry holds package id, version and files. The names use forward slashes, while the
    // files below are created with backslashes; the removal has to match the two.
    record.Packages = {{5100, 6, {"vorlume.exe", "lib/deep/tables.bin"}}, {5104, 1, {"lib/readme.txt"}}};
    // The three .dat files belong to no package, yet the removal has to delete them as well.
    for (const char* name : {"vorlume.exe", "lib\\deep\\tables.bin", "lib\\readme.txt", "install.dat",
                             "installstate.dat", "language.dat"})
        Touch(dir / name);
    return record;
}

// The two markers in angle brackets keep a missing key apart from a missing value, so one
// comparison tells which of them is gone. The empty name reads the default value of the key.
std::string Default(TRootKey root, const std::string& key, const std::string& name = "") {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key)) return "<no key>";
    return reg.ValueExists(name) ? reg.ReadUnicodeString(name) : "<no value>";
}

void SetString(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(TRootKey::CurrentUser);
    // Creates the key when needed. A failed assertion leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(reg.OpenKey(key, true)) << key;
    reg.WriteString(name, value);
}

// The current user's "Software\Vorlume" values that name installed
// categories, set aside while a test runs, so that only its own count.
class TOtherInstallations {
public:
    // Looks in both the user's and the machine's key, and skips a root whose key is missing or
    // can't be opened.
    TOtherInstallations() {
        for (TRootKey root : {TRootKey::CurrentUser, TRootKey::LocalMachine}) {
            TRegistry reg;
            reg.SetRootKey(root);
            if (!reg.OpenKey("\\Software\\Vorlume", false)) continue;
            for (const std::string& name : reg.GetValueNames())
                if (name.rfind("Install_Path_", 0) == 0) {
                    // Saved before it is deleted, together with its root, so that the destructor
                    // can write it back to the same place.
                    FSaved.push_back({root, name, reg.ReadString(name)});
                    reg.DeleteValue(name);
                }
        }
    }
    // Runs at the end of the scope, also when an assertion leaves the test early. The key is
    // opened with permission to create, because the uninstallation may have removed it in the
    // meantime.
    ~TOtherInstallations() {
        for (const auto& saved : FSaved) {
            TRegistry reg;
            reg.SetRootKey(saved.Root);
            if (reg.OpenKey("\\Software\\Vorlume", true)) reg.WriteString(saved.Name, saved.Value);
        }
    }

private:
    struct TSaved {
        TRootKey Root;
        std::string Name, Value;
    };
    std::vector<TSaved> FSaved;
};
}  // namespace

TEST(Uninstallation, RemovesTheRecordedFilesAndOnlyTheFoldersThatBecameEmpty) {
    TTempDirectory dir;
    const TInstallationRecord record = Record(dir);
    // This unrecorded file keeps "lib" from becoming empty, so "lib\deep" has to go while "lib"
    // stays.
    Touch(dir / "lib\\notes by the user.txt");
    Touch(dir / "custom.dat.bak");
    TUninstallation(record).RemoveFiles();
    for (const char* gone : {"vorlume.exe", "lib\\deep", "lib\\readme.txt", "install.dat", "installstate.dat",
                             "language.dat"})
        EXPECT_FALSE(Exists(dir / gone)) << gone;
    EXPECT_TRUE(Exists(dir / "lib\\notes by the user.txt"));
    EXPECT_TRUE(Exists(dir / "custom.dat.bak"));
}

TEST(Uninstallation, AFileInUseStopsTheRemovalWhichCanBeRepeated) {
    TTempDirectory dir;
    const TInstallationRecord record = Record(dir);
    {
        // Share mode 0 refuses every other open of the file, deletion included, until the handle
        // is closed.
        HANDLE file = CreateFileW(fs::u8path(dir / "lib\\deep\\tables.bin").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Caught by hand because the message is checked too: it has to name the file that is in
        // use.
        try {
            TUninstallation(record).RemoveFiles();
            ADD_FAILURE() << "a file in use was removed";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("tables.bin"), std::string::npos) << e.Message;
        }
        CloseHandle(file);
    }
    // The record stays for a second try.
    EXPECT_TRUE(Exists(dir / "installstate.dat"));
    // This file belongs to the second package. That it is still there shows that the removal
    // stopped at the file in use and did not go on with the rest.
    EXPECT_TRUE(Exists(dir / "lib\\readme.txt"));
    // The second run uses the same full record, so it has to cope with files that the first run
    // already removed.
    TUninstallation(record).RemoveFiles();
    EXPECT_FALSE(Exists(dir / "lib"));
}

TEST(Uninstallation, ARecordedNameOutsideTheDirectoryRemovesNothingThere) {
    TTempDirectory dir;
    TInstallationRecord record = Record(dir);
    Touch(dir / "outside.txt");
    // With the directory moved to "inner", the recorded "..\outside.txt" leads back to
    // dir\outside.txt, a file that really exists. The removal must raise rather than follow it.
    record.Directory = dir / "inner\\";
    record.Packages = {{5100, 6, {"..\\outside.txt"}}};
    EXPECT_THROW(TUninstallation(record).RemoveFiles(), Exception);
    EXPECT_TRUE(Exists(dir / "outside.txt"));
}

TEST(Uninstallation, RegistrationsOfAnotherInstallationStay) {
    TTempDirectory dir;
    const TInstallationRecord record = Record(dir);
    // Created before the test writes its own Install_Path_ values, because the constructor would
    // otherwise set those aside too.
    TOtherInstallations others;
    const std::string classes = "\\Software\\Classes\\";
    // The path in the open command tells whose registration it is: this one points into the test
    // directory, the one for .tarnproject to another folder.
    const std::string ours = "\"" + dir.Path() + "vorlume.exe\" \"%1\"";
    SetString(classes + "vorlume.netproject\\shell\\open\\command", "", ours);
    SetString(classes + ".netproject", "", "vorlume.netproject");
    // A content type the uninstaller counts as its own and removes, unlike PerceivedType below,
    // whose survival also keeps the .netproject key in place.
    SetString(classes + ".netproject", "Content Type", "application/vorlume");
    SetString(classes + ".netproject", "PerceivedType", "document");  // not ours
    SetString(classes + "vorlume.tarnproject\\shell\\open\\command", "", "\"C:\\elsewhere\\vorlume.exe\" \"%1\"");
    SetString(classes + ".tarnproject", "", "vorlume.tarnproject");
    // The class for links has a different argument, "/uri:%l", but is recognised as ours by the
    // same program path.
    SetString(classes + "vorlume\\shell\\open\\command", "", "\"" + dir.Path() + "vorlume.exe\" \"/uri:%l\"");
    SetString("\\Software\\Vorlume", "Install_Path_9051", dir.Path());
    // A second installed category, so that the first Unregister is not the last one and has to
    // leave ProxyServer alone.
    SetString("\\Software\\Vorlume", "Install_Path_9052", "C:\\other edition\\");
    SetString("\\Software\\Vorlume", "ProxyServer", "proxy.example");

    TUninstallation(record).Unregister();
    const TRootKey user = TRootKey::CurrentUser;
    EXPECT_EQ(Default(user, classes + "vorlume.netproject"), "<no key>");
    EXPECT_EQ(Default(user, classes + ".netproject"), "<no value>");
    EXPECT_EQ(Default(user, classes + ".netproject", "Content Type"), "<no value>");
    EXPECT_EQ(Default(user, classes + ".netproject", "PerceivedType"), "document");
    EXPECT_EQ(Default(user, classes + "vorlume.tarnproject\\shell\\open\\command"),
              "\"C:\\elsewhere\\vorlume.exe\" \"%1\"");
    EXPECT_EQ(Default(user, classes + ".tarnproject"), "vorlume.tarnproject");
    EXPECT_EQ(Default(user, classes + "vorlume"), "<no key>");
    EXPECT_EQ(Default(user, "\\Software\\Vorlume", "Install_Path_9051"), "<no value>");
    // Category 9052 is still installed: the shared values stay with it.
    EXPECT_EQ(Default(user, "\\Software\\Vorlume", "ProxyServer"), "proxy.example");

    // Clears what the first call rightly left behind. With Install_Path_9052 deleted no category
    // remains, so the next Unregister has to treat the shared values as orphaned.
    TRegistry reg;
    reg.SetRootKey(user);
    reg.DeleteKey(classes + ".netproject");
    reg.DeleteKey(classes + "vorlume.tarnproject");
    reg.DeleteKey(classes + ".tarnproject");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vorlume", false));
    reg.DeleteValue("Install_Path_9052");
    reg.CloseKey();
    // Called again with a record whose own registrations are already gone, which must not raise.
    TUninstallation(record).Unregister();
    // The last category gone: the shared values go, and the key with them when empty.
    const std::string left = Default(user, "\\Software\\Vorlume", "ProxyServer");
    // Both outcomes are right: the key stays when it holds other values and goes when it is empty.
    EXPECT_TRUE(left == "<no value>" || left == "<no key>") << left;
}

TEST(UninstallerForm, AnAllUsersInstallationNeedsAnAdministratorAndStaysUntouched) {
    TGuiFixture gui;
    RegisterFormResource("TUninstallerForm", "TUNINSTALLERFORM");
    TTempDirectory dir;
    // Only the files it creates are wanted here; the form reads its record from the two files
    // written next, which replace the placeholders.
    Record(dir);
    // Type 0 marks an installation for all users; the test of the closing window uses type 1 for a
    // single user. The temporary stream closes at the end of the statement, so the form finds the
    // complete text.
    std::ofstream(fs::u8path(dir / "install.dat"))
        << "<root><category>9051</category><language>0</language><type>0</type></root>";
    std::ofstream(fs::u8path(dir / "installstate.dat"))
        << "<root><package><id>5100</id><version>6</version><file>vorlume.exe</file></package></root>";
    TUninstallerForm::Directory = dir.Path();
    auto form = CreateForm<TUninstallerForm>();
    // Replaces the real check, so the result doesn't depend on the account that runs the tests. It
    // has to be set before the click, which asks for it.
    form->IsAdmin = [] { return false; };
    EXPECT_EQ(form->Caption(), "vorlume uninstallation");
    form->Button_Uninstall->Click();
    // Exactly one line: the refusal comes before any step of the removal could report itself.
    ASSERT_EQ(form->ListBox->Count(), 1);
    EXPECT_EQ(form->ListBox->Items(0), form->Language()->GetString("UNINSTALLER_NOADMIN"));
    EXPECT_TRUE(Exists(dir / "vorlume.exe"));
    EXPECT_TRUE(Exists(dir / "install.dat"));
    EXPECT_FALSE(form->Finished());
    EXPECT_TRUE(gui.Errors.empty()) << gui.Errors;
}

TEST(UninstallerForm, WithoutARecordItSaysWhyAndOffersNoRemoval) {
    TGuiFixture gui;
    RegisterFormResource("TUninstallerForm", "TUNINSTALLERFORM");
    TTempDirectory dir;
    Touch(dir / "vorlume.exe");
    TUninstallerForm::Directory = dir.Path();
    auto form = CreateForm<TUninstallerForm>();
    ASSERT_EQ(form->ListBox->Count(), 1);
    // A search from the end limited to position 0 tests for a prefix; the reason after it may
    // vary.
    EXPECT_EQ(form->ListBox->Items(0).rfind("Fatal error: ", 0), 0u) << form->ListBox->Items(0);
    EXPECT_FALSE(form->Button_Uninstall->Enabled());
    // Even a click sent by code must have no effect on the disabled button.
    form->Button_Uninstall->Click();
    EXPECT_TRUE(Exists(dir / "vorlume.exe"));
}

TEST(UninstallerForm, ClosingDuringTheRemovalWaitsForItsEnd) {
    TGuiFixture gui;
    RegisterFormResource("TUninstallerForm", "TUNINSTALLERFORM");
    TTempDirectory dir;
    Touch(dir / "vorlume.exe");
    std::ofstream(fs::u8path(dir / "install.dat"))
        << "<root><category>9051</category><language>0</language><type>1</type></root>";
    std::ofstream(fs::u8path(dir / "installstate.dat"))
        << "<root><package><id>5100</id><version>6</version><file>vorlume.exe</file></package></root>";
    TOtherInstallations others;
    TUninstallerForm::Directory = dir.Path();
    auto form = CreateForm<TUninstallerForm>();
    form->Show();
    // Notes, for every line the removal adds, whether the window still shows.
    static HWND window;
    // The hook procedure is a plain function without a context argument, so it can reach the
    // window and the list only through static variables.
    static std::vector<bool> shownAtLine;
    window = static_cast<HWND>(form->Handle());
    // Statics outlive the test, so a repeated run in the same process would otherwise start with
    // the old entries.
    shownAtLine.clear();
    struct THook {
        static LRESULT CALLBACK Called(int code, WPARAM wParam, LPARAM lParam) {
            const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
            // The hook is called before the list box receives the message. Each line the form adds
            // therefore records the visibility at that very moment.
            if (code == HC_ACTION && message->message == LB_ADDSTRING)
                shownAtLine.push_back(IsWindowVisible(window) != 0);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    // Limited to this thread, whose windows are the only ones of interest; the procedure lies in
    // this process, so no module is needed.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, THook::Called, nullptr, GetCurrentThreadId());
    // The user closes the window as soon as the removal has begun.
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The posted close waits in the queue until messages are handled during the click. The form
    // then has to put it off until the removal is done.
    form->Button_Uninstall->Click();
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(form->Finished());
    // The comparison covers the number of lines as well: four steps, each with the window visible.
    // A window hidden at the second line would give true, false and so on.
    EXPECT_EQ(shownAtLine, std::vector<bool>(4, true)) << "every step ran with the window shown";
    EXPECT_FALSE(Exists(dir / "vorlume.exe"));
    EXPECT_FALSE(form->Visible()) << "the close follows the end of the removal";
    EXPECT_TRUE(gui.Errors.empty()) << gui.Errors;
}
