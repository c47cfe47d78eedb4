/*
 * Each test puts a container in place as a program resource, loads a language handler from it, and
 * compares the resulting list with what that container holds. A carried resource counts only while
 * its object lives, so the scope of these objects decides what a load or a copy can find.
 * Containers built here are signed with the test key and need the handler's key set before
 * loading, while the shipped one loads with the handler's default keys. Further tests cover
 * copying the container to a directory, a customer's texts laid over the languages, the choice by
 * user locale, and the icon list that shares one image per key.
 */
#include "BuildSettings.h"
#include "CarriedResources.h"
#include "PngFixtures.h"
#include "TempDirectory.h"
#include "common/ContainerFixtures.h"
#include "settings/Installer_Language.h"
#include "settings/Unit_ModuleIconList.h"
#include "gui/ImageList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// A language container with the given list document (none when empty),
// signed with the test key.
std::vector<uint8_t> LanguageContainer(const std::string& list, TContainerBuilder& builder) {
    if (!list.empty()) builder.AddResource("XML", "LANGUAGES", Bytes(list));
    return StreamBytes(*SaveSigned(builder));
}

// Starts from an empty builder. Tests that need text or picture entries beside the list fill a
// builder themselves and pass it to the other overload.
std::vector<uint8_t> LanguageContainer(const std::string& list) {
    TContainerBuilder builder;
    return LanguageContainer(list, builder);
}

// Shared by the tests in which loading finds nothing usable. The count is asserted first because
// everything after it reads the first item.
void ExpectBuiltInEnglish(TInstallerLanguageHandler& handler) {
    ASSERT_EQ(handler.Count(), 1);
    TInstallerLanguage* english = handler.Items(0);
    EXPECT_EQ(english->Id, 0);
    EXPECT_EQ(english->Suffix, "ENGLISH");
    EXPECT_EQ(english->Code, "ENU");
    EXPECT_EQ(english->Url, BuildSettings::ProductWebSiteUrl);
    EXPECT_EQ(english->GetString("WELCOME_ACCEPT"), "I accept the terms of use");
    EXPECT_EQ(english->Flag->Graphic->Width, 24);
    // With no source there is no container to write out, so the copy must report failure and also
    // leave no file behind in the fresh directory.
    EXPECT_EQ(handler.Source, TResourceSource::None);
    TTempDirectory dir;
    EXPECT_FALSE(handler.CopyToDirectory(dir.Path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "language.dat"));
}

}  // namespace

TEST(LanguageCatalogue, WithoutAContainerOnlyTheBuiltInEnglish) {
    TCustomizationGuard custom;
    TInstallerLanguageHandler handler;
    handler.Load();
    ExpectBuiltInEnglish(handler);
}

TEST(LanguageCatalogue, AContainerWithoutUsableLanguagesFallsBackToEnglish) {
    TCustomizationGuard custom;
    // This list would yield a German entry if it were accepted, so in the first case only the key
    // can be what turns it away.
    const std::string good = "<languages><language><id>1</id><suffix>GERMAN</suffix></language></languages>";
    struct TCase {
        const char* What;
        std::vector<uint8_t> Container;
        const TContainerKeys* Keys;
    };
    // Only the first case is read with keys that don't match its signature; the others use the
    // test keys, so their content decides. The damaged list lacks its closing tag, and in the last
    // case one entry has a negative id and the other has no suffix.
    const TCase cases[] = {
        {"signed with another key", LanguageContainer(good), &BuiltInContainerKeys()},
        {"not a container", Bytes("tGDF but nothing else"), &TestKeys()},
        {"damaged list", LanguageContainer("<languages><language><id>1</id></languages>"), &TestKeys()},
        {"no list", LanguageContainer(""), &TestKeys()},
        {"no usable language",
         LanguageContainer("<languages><language><id>-1</id><suffix>GERMAN</suffix></language>"
                           "<language><id>2</id></language></languages>"),
         &TestKeys()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Lives for one pass of the loop, so each case is loaded with its own container and a
        // fresh handler.
        TCarriedResource carried("LANGUAGES", "DAT", c.Container);
        TInstallerLanguageHandler handler;
        handler.ContainerKeys = c.Keys;
        handler.Load();
        ExpectBuiltInEnglish(handler);
    }
}

// The container made by vorlume-pack for the program, with the build's keys.
TEST(LanguageCatalogue, LoadsTheSixShippedLanguages) {
    TCustomizationGuard custom;
    TCarriedResource carried("LANGUAGES", "DAT", CompiledBytes("SHIPPED_LANGUAGES"));
    TInstallerLanguageHandler handler;
    handler.Load();
    EXPECT_EQ(handler.Source, TResourceSource::CompiledResource);
    // Both arrays are in id order, so the loop index serves as position, expected id and array
    // index at once.
    const char* suffixes[] = {"ENGLISH", "GERMAN", "RUSSIAN", "FRENCH", "CZECH", "CHINESE_S"};
    const char* codes[] = {"ENU", "DEU", "RUS", "FRA", "CSY", "CHS"};
    ASSERT_EQ(handler.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        TInstallerLanguage* language = handler.Items(i);
        SCOPED_TRACE(language->Suffix);
        EXPECT_EQ(language->Id, i);
        // The server counts from one: the language with id 0 has number 1, and the one with id 5
        // has number 6.
        EXPECT_EQ(language->ServerNumber(), i + 1);
        EXPECT_EQ(language->Suffix, suffixes[i]);
        EXPECT_EQ(language->Code, codes[i]);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the address begins with the product site and may go on after it.
        EXPECT_EQ(language->Url.rfind(BuildSettings::ProductWebSiteUrl, 0), 0u);
        EXPECT_EQ(language->Flag->Graphic->Width, 24);
        EXPECT_EQ(language->Flag->Graphic->Height, 24);
        EXPECT_FALSE(language->GetString("WELCOME_ACCEPT").empty());
    }
    EXPECT_EQ(handler.FindById(1)->GetString("WELCOME_ACCEPT"), "Ich akzeptiere die Nutzungsbedingungen");

    TTempDirectory dir;
    ASSERT_TRUE(handler.CopyToDirectory(dir.Path()));
    // The file must equal the container byte for byte, so it is the signed original and not a list
    // written anew.
    EXPECT_EQ(ReadAll(dir / "language.dat"), carried.Bytes());
}

// The language catalogue and the customisation copy their container into the
// installation directory; once it can no longer be read, the copy fails and
// leaves an earlier file as it was.
TEST(CarriedContainerCopy, WithoutTheContainerAnEarlierFileStays) {
    TCustomizationGuard guard;
    TInstallerLanguageHandler languages;
    TCustomization custom;
    // The two classes share no interface here, so each case carries its own load and copy calls
    // and the loop can put both through the same steps.
    struct TCase {
        const char* Container;
        const char* Compiled;
        const char* File;
        std::function<TResourceSource()> Load;
        std::function<bool(const std::string&)> Copy;
    };
    // The lambdas hold references to the two objects above, which are declared first and therefore
    // outlive the cases.
    const TCase cases[] = {
        {"LANGUAGES", "SHIPPED_LANGUAGES", "language.dat",
         [&] { languages.Load(); return languages.Source; },
         [&](const std::string& dir) { return languages.CopyToDirectory(dir); }},
        {"CUSTOM", "SAMPLE_CUSTOM", "custom.dat",
         [&] { custom.LoadFromResources(); return custom.Source; },
         [&](const std::string& dir) { return custom.CopyToDirectory(dir); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        {
            // The inner block ends this resource before the copy is tried. The object has loaded
            // successfully by then, so a failing copy can't be blamed on a failed load.
            TCarriedResource carried(c.Container, "DAT", CompiledBytes(c.Compiled));
            ASSERT_EQ(c.Load(), TResourceSource::CompiledResource);
        }
        // The stream that writes the earlier file is a temporary, closed at the end of its
        // statement, so the content is on disk before the copy starts.
        TTempDirectory dir;
        { std::ofstream(dir / c.File, std::ios::binary) << "earlier"; }
        EXPECT_FALSE(c.Copy(dir.Path()));
        EXPECT_EQ(ReadAll(dir / c.File), Bytes("earlier"));
    }
}

// Of the eight entries directly under the root, the one with a negative id and the one without a
// suffix are dropped, which leaves six. The entry nested in another element isn't counted at all.
TEST(LanguageCatalogue, ReadsTheListElementByElement) {
    TCustomizationGuard custom;
    TContainerBuilder builder;
    // These two entries belong to the language listed with the suffix "big": the suffix is turned
    // to upper case, and the text table and flag are found under names ending in it.
    builder.AddResource("TXT", "INSTALLER_BIG", Bytes("HELLO = Hallo\r\n"));
    const std::string flag = SolidPng(24, 24, {0, 0, 255, 255});
    builder.AddResource("PNG", "LANGUAGE_BIG", {flag.begin(), flag.end()});
    TCarriedResource carried("LANGUAGES", "DAT", LanguageContainer(
        "<languages>"
        "<other><language><id>9</id><suffix>NESTED</suffix></language></other>"
        "<language><id>-1</id><suffix>MINUS</suffix></language>"
        "<language><id>3</id></language>"
        "<language><suffix>noid</suffix><code>enu</code></language>"
        "<language><id>300</id><suffix>big</suffix><code>deu</code><url>http://example.invalid/big</url></language>"
        "<language><id>7</id><suffix>FIRST</suffix></language>"
        "<language><id>7</id><suffix>SECOND</suffix><suffix>LAST</suffix></language>"
        "<language><id>x1</id><suffix>TEXT</suffix></language>"
        "<language><id>0x10</id><suffix>HEX</suffix></language>"  // decimal only
        "</languages>", builder));
    TInstallerLanguageHandler handler;
    handler.ContainerKeys = &TestKeys();
    handler.Load();

    struct TExpected {
        const char* Suffix;
        uint8_t Id;
        const char* Code;
    };
    // An id is kept in one byte, so 300 becomes 300 - 256 = 44. A missing id, "x1" and "0x10" all
    // give 0, codes are raised to upper case, and of two suffixes in one entry the last one
    // counts.
    const TExpected expected[] = {{"NOID", 0, "ENU"}, {"BIG", 44, "DEU"}, {"FIRST", 7, ""},
                                  {"LAST", 7, ""}, {"TEXT", 0, ""}, {"HEX", 0, ""}};
    ASSERT_EQ(handler.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(handler.Items(i)->Suffix, expected[i].Suffix);
        EXPECT_EQ(handler.Items(i)->Id, expected[i].Id) << expected[i].Suffix;
        EXPECT_EQ(handler.Items(i)->Code, expected[i].Code) << expected[i].Suffix;
    }
    TInstallerLanguage* big = handler.Items(1);
    EXPECT_EQ(big->Url, "http://example.invalid/big");
    // An entry without an address of its own gets the product site.
    EXPECT_EQ(handler.Items(0)->Url, BuildSettings::ProductWebSiteUrl);
    EXPECT_EQ(big->GetString("HELLO"), "Hallo");
    EXPECT_EQ(big->Flag->Graphic->Width, 24);
    // Listed without entries: an empty table and an empty flag.
    EXPECT_EQ(handler.Items(2)->GetString("HELLO"), "");
    EXPECT_TRUE(handler.Items(2)->Flag->Graphic->Empty());

    EXPECT_EQ(handler.FindById(7), handler.Items(2));  // the earlier of two
    EXPECT_EQ(handler.FindById(44), big);
    EXPECT_EQ(handler.FindById(99), handler.Items(0));  // unknown: the first

    // Six entries have the indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(handler.Items(6), Exception);
    // The fallback to the first language needs a first language; a handler that was never loaded
    // returns null instead.
    TInstallerLanguageHandler empty;
    EXPECT_EQ(empty.FindById(0), nullptr);
}

TEST(LanguageCatalogue, EveryLanguageTakesTheCustomersTexts) {
    TCustomizationGuard custom;
    TCarriedResource sample("CUSTOM", "DAT", CompiledBytes("SAMPLE_CUSTOM"));
    // The customer's texts are loaded into the global object before either handler loads its
    // languages.
    Customization.LoadFromResources();
    ASSERT_EQ(Customization.Id, 7);

    // No language container is carried yet, so this handler gets the built-in English.
    TInstallerLanguageHandler builtIn;
    builtIn.Load();
    EXPECT_EQ(builtIn.Items(0)->GetString("WELCOME_ACCEPT"), "I accept the terms of Example Print Works");
    EXPECT_EQ(builtIn.Items(0)->GetString("TITLE"), "Hello World");

    TCarriedResource languages("LANGUAGES", "DAT", CompiledBytes("SHIPPED_LANGUAGES"));
    TInstallerLanguageHandler shipped;
    shipped.Load();
    ASSERT_EQ(shipped.Count(), 6);
    EXPECT_EQ(shipped.Items(0)->GetString("WELCOME_ACCEPT"), "I accept the terms of Example Print Works");
    // The German sentence is the same as without a customer, so the customer's English wording
    // must not spill over into other languages.
    EXPECT_EQ(shipped.Items(1)->GetString("WELCOME_ACCEPT"), "Ich akzeptiere die Nutzungsbedingungen");
}

// ctest runs this under chosen locales (tests/CMakeLists.txt), naming the
// abbreviation Windows must report and the language id it must select.
TEST(SystemLanguage, FollowsTheUserLocale) {
    const char* abbreviation = std::getenv("VORLUME_EXPECTED_ABBREVIATION");
    const char* id = std::getenv("VORLUME_EXPECTED_LANGUAGE_ID");
    // Without both variables the result would depend on the machine's own locale, so an ordinary
    // run skips the test.
    if (!abbreviation || !id) GTEST_SKIP() << "runs under a locale chosen by ctest";
    // Checked first and fatal: if the chosen locale didn't take effect, the test stops here
    // instead of reporting a wrongly selected language.
    ASSERT_EQ(UserLanguageAbbreviation(), abbreviation);
    TCustomizationGuard custom;
    TCarriedResource carried("LANGUAGES", "DAT", CompiledBytes("SHIPPED_LANGUAGES"));
    TInstallerLanguageHandler handler;
    handler.Load();
    ASSERT_EQ(handler.Count(), 6);
    EXPECT_EQ(handler.DetectSystemLanguage(), std::atoi(id));
}

TEST(ModuleIconList, OneImagePerKeyWithoutRegardToCase) {
    // The third picture is never loaded and stands for an entry without an image.
    TPNGWrapper flag, large, none;
    TMemoryStream stream;
    const std::string png = SolidPng(24, 24, {0, 255, 0, 255});
    stream.WriteBuffer(png.data(), static_cast<int32_t>(png.size()));
    // Writing leaves the position at the end, so the stream is rewound before the picture is read
    // from it.
    stream.SetPosition(0);
    flag.LoadFromStream(stream);
    const std::string big = SolidPng(30, 20, {0, 255, 0, 255});
    TMemoryStream bigStream;
    bigStream.WriteBuffer(big.data(), static_cast<int32_t>(big.size()));
    bigStream.SetPosition(0);
    large.LoadFromStream(bigStream);

    TModuleIconList icons;
    EXPECT_EQ(icons.IndexOf("language_german"), -1);
    EXPECT_EQ(icons.Add("language_GERMAN", flag), 0);
    // The key is already present in another case, so the existing index 0 comes back and the count
    // stays at 1, although the picture differs.
    EXPECT_EQ(icons.Add("LANGUAGE_german", large), 0);
    EXPECT_EQ(icons.Images().Count(), 1);
    EXPECT_EQ(icons.IndexOf("Language_German"), 0);
    // Pictures of another size, or none at all, still take one icon each.
    EXPECT_EQ(icons.Add("language_large", large), 1);
    EXPECT_EQ(icons.Add("language_none", none), 2);
    EXPECT_EQ(icons.Images().Count(), 3);
    // The icon width remains 24 even after a picture 30 pixels wide was added.
    EXPECT_EQ(icons.Images().Width(), 24);
}
