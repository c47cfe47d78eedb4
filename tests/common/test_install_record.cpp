// Reading what an installation left in its directory: "install.dat" and
// "installstate.dat" as the wizard writes them, and the recorded names.
#include "BuildSettings.h"
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "settings/Installer_InstallRecord.h"
#include "settings/Installer_PasswordCipher.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// The temporary stream is closed at the end of the statement, so the file is complete before Load
// reads it. Opening it truncates an older file, which lets a test replace one, and binary mode
// keeps the "\r\n" as written on Windows.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The password is enciphered with the pass phrase from BuildSettings; the test expects Load to
// return the plain text again. The hex escapes end where they should only because the letter after
// them is no hex digit.
std::string InstallDat() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<category>52</category>\r\n"
           "\t<language>1</language>\r\n\t<type>1</type>\r\n\t<proxyserver>proxy.example</proxyserver>\r\n"
           "\t<proxyport>8080</proxyport>\r\n\t<proxyuser>anna</proxyuser>\r\n\t<proxypassword>" +
           PasswordCipher::Encode("s\xC3\xA9same", BuildSettings::SettingsFilePassPhrase) +
           "</proxypassword>\r\n\t<useproxy>1</useproxy>\r\n</root>\r\n";
}

// The version is passed as text so that a test can also write one that is no number. The second
// package has no file element at all.
std::string InstallState(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<package>\r\n\t\t<id>5100</id>\r\n"
           "\t\t<version>" + version + "</version>\r\n\t\t<file>vorlume.exe</file>\r\n"
           "\t\t<file>lib/m&#252;ll.xml</file>\r\n\t</package>\r\n\t<package>\r\n\t\t<id>5104</id>\r\n"
           "\t\t<version>1</version>\r\n\t</package>\r\n\t<additionalfiles>\r\n"
           "\t\t<file>C:\\menu\\vorlume.lnk</file>\r\n\t</additionalfiles>\r\n\t<options>\r\n"
           "\t\t<option>pro</option>\r\n\t</options>\r\n</root>\r\n";
}
}  // namespace

TEST(InstallRecord, ReadsSettingsAndStateAsTheWizardWritesThem) {
    TTempDirectory dir;
    Write(dir / "install.dat", InstallDat());
    Write(dir / "installstate.dat", InstallState("6"));
    TInstallationRecord record;
    record.Load(dir.Path());
    EXPECT_EQ(record.Directory, dir.Path());
    EXPECT_EQ(record.Category, 52);
    EXPECT_EQ(record.LanguageId, 1);
    EXPECT_TRUE(record.PerUser);
    EXPECT_EQ(record.ProxyServer, "proxy.example");
    EXPECT_EQ(record.ProxyPort, 8080);
    EXPECT_EQ(record.ProxyUser, "anna");
    EXPECT_EQ(record.ProxyPassword, "s\xC3\xA9same");
    EXPECT_TRUE(record.UseProxy);
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(record.Packages.size(), 2u);
    EXPECT_EQ(record.Packages[0].Id, 5100);
    EXPECT_EQ(record.Packages[0].Version, 6);
    // The character reference &#252; in the record arrives as the UTF-8 bytes C3 BC.
    EXPECT_EQ(record.Packages[0].Files, (std::vector<std::string>{"vorlume.exe", "lib/m\xC3\xBCll.xml"}));
    EXPECT_TRUE(record.Packages[1].Files.empty());
    EXPECT_EQ(record.AdditionalFiles, std::vector<std::string>{"C:\\menu\\vorlume.lnk"});
    EXPECT_EQ(record.Options, std::vector<std::string>{"pro"});
}

// The steps build on each other: every Write removes the previous cause of failure, so the next
// exception has to come from a new one.
TEST(InstallRecord, AMissingOrDamagedFileRaises) {
    TTempDirectory dir;
    TInstallationRecord record;
    EXPECT_THROW(record.Load(dir.Path()), Exception) << "no install.dat";
    Write(dir / "install.dat", InstallDat());
    EXPECT_THROW(record.Load(dir.Path()), Exception) << "no installstate.dat";
    Write(dir / "installstate.dat", InstallState("six"));
    EXPECT_THROW(record.Load(dir.Path()), Exception) << "a version that is no number";
    Write(dir / "installstate.dat", "<root><package><id>1</id>");
    EXPECT_THROW(record.Load(dir.Path()), Exception) << "a cut record";
    Write(dir / "install.dat", "<root><language>1</language></root>");
    // LoadSettings is called instead of Load because the cut installstate.dat is still in place
    // and would make Load fail regardless of the category.
    EXPECT_THROW(record.LoadSettings(dir.Path()), Exception) << "no category";
}

TEST(InstallRecord, RecordedNamesStayInsideTheDirectory) {
    TInstallationRecord record;
    record.Directory = "base" + TTempDirectory::Delimiter();
    const std::string d = TTempDirectory::Delimiter();
    EXPECT_EQ(record.PathOf("lib/a.xml"), "base" + d + "lib" + d + "a.xml");
    // Parts that are "." or empty are dropped, so both spellings give the same path.
    EXPECT_EQ(record.PathOf("./lib//a.xml"), "base" + d + "lib" + d + "a.xml");
    // Refused are the empty name, absolute paths, names that climb out, even after first going
    // down ("lib/../../outside.txt" goes one down and two up), the directory itself, and a drive
    // letter, on every platform.
    for (const char* name : {"", "/etc/passwd", "../outside.txt", "lib/../../outside.txt", ".", "C:/x.txt"})
        EXPECT_THROW(record.PathOf(name), Exception) << name;
}
