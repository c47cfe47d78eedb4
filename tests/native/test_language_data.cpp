// Checks the language data the installer ships: every translated string
// table carries exactly the keys of the English table, with the same
// placeholders, in the line format the loader reads; the language list names
// a table and a flag for each language, and each language has its two page
// texts as well-formed RTF.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "foundation/Installer_Strings.h"

#include <fstream>
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string SourceDir = VORLUME_SOURCE_DIR;
const std::string BuildDir = VORLUME_LANGUAGES_BUILD_DIR;
// The UTF-8 byte order mark, which ExpectShippedLayout wants at the very start of a table.
const std::string Bom = "\xEF\xBB\xBF";

// A file that cannot be opened marks the running test as failed but does not end it; the caller
// then goes on with an empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "cannot open " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keys keeps repetitions while Values holds one entry per key, the last one read, so the two sizes
// differ exactly when a key occurs twice.
struct TTable {
  std::string FirstLine;
  std::vector<std::string> Keys;  // in file order, duplicates included
  std::map<std::string, std::string> Values;
  std::vector<std::string> BadLines;  // entries not written as KEY = value
};

// The entries as the installer's loader reads them, and the entry lines that
// are not written as "KEY = value" with a key of ASCII capitals, digits and
// underscores.
TTable ParseTable(const std::string& text) {
  TTable table;
  table.FirstLine = text.substr(0, text.find_first_of("\r\n"));
  // The entries come from the installer's own reader, so the tests judge what the program would
  // see. The second pass below looks at the raw lines, because the spelling around the equals sign
  // is lost once an entry is read.
  ReadStringEntries(text, [&](const std::string& key, const std::string& value) {
    table.Keys.push_back(key);
    table.Values[key] = value;
  });
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t eq = line.find('=');
    // Lines without an equals sign, such as the heading, and lines that begin with one are not
    // judged as entries.
    if (eq == std::string::npos || eq == 0) continue;
    // The equals sign is not in this set and the line holds one, so keyEnd is never npos and
    // compare cannot throw. In "GLOBAL_BACK = Back" it is 11, where " = " must follow; in "Global
    // = x" it is 1, where "lob" stands, so the line is bad.
    size_t keyEnd = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    if (keyEnd == 0 || line.compare(keyEnd, 3, " = ") != 0) table.BadLines.push_back(line);
  }
  return table;
}

// The English table lies with the program's resources, the translations with the files to deploy;
// the suffix is the one the language list uses.
std::string TablePath(const std::string& suffix) {
  return suffix == "ENGLISH" ? SourceDir + "/resources/INSTALLER_ENGLISH.txt"
                             : SourceDir + "/deploy/languages/INSTALLER_" + suffix + ".txt";
}

// The search goes on one character after each hit, so overlapping hits would count too; "%s" and
// "%" cannot overlap themselves.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void ExpectShippedLayout(const TTable& table) {
  EXPECT_EQ(table.FirstLine, Bom + "#vorlume installer");
  // The message is put together only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(table.BadLines.empty()) << "first bad entry: " << table.BadLines.front();
  EXPECT_EQ(table.Keys.size(), table.Values.size()) << "a key occurs twice";
}

TEST(LanguageTables, EnglishTableHasAllEntriesOnce) {
  TTable english = ParseTable(ReadFile(TablePath("ENGLISH")));
  ExpectShippedLayout(english);
  // An entry added to the English table needs this number raised, and the same key in each
  // translated table.
  EXPECT_EQ(english.Keys.size(), 118u);
}

TEST(LanguageTables, EnglishTableKeysInOrderAndItsTellingTexts) {
  std::vector<std::string> keys = {
      "INSTALLER_TITLE", "TABSHEET_LANGUAGE", "TABSHEET_WELCOME", "TABSHEET_SETTINGS", "TABSHEET_CONNECTION",
      "TABSHEET_DOWNLOAD", "TABSHEET_INSTALLATION", "TABSHEET_FINALIZATION", "TABSHEET_CHECK", "GLOBAL_HEADER",
      "GLOBAL_CONTINUE", "GLOBAL_BACK", "GLOBAL_EXIT", "INSTALLER_ENGLISH", "INSTALLER_ENGLISH_SELECTLANGUAGE",
      "INSTALLER_GERMAN", "INSTALLER_GERMAN_SELECTLANGUAGE", "INSTALLER_RUSSIAN", "INSTALLER_RUSSIAN_SELECTLANGUAGE",
      "INSTALLER_FRENCH", "INSTALLER_FRENCH_SELECTLANGUAGE", "INSTALLER_CZECH", "INSTALLER_CZECH_SELECTLANGUAGE",
      "INSTALLER_CHINESE_S", "INSTALLER_CHINESE_S_SELECTLANGUAGE", "INSTALLER_ONLINEUPDATES", "WELCOME_ACCEPT",
      "SETTINGS_DIALOGCAPTION", "SETTINGS_DIR", "SETTINGS_STARTMENU", "SETTINGS_CURRENTUSER", "SETTINGS_ALLUSERS",
      "SETTINGS_DETECTEDADMIN", "SETTINGS_DETECTEDUSER", "SETTINGS_LINKSTL", "CONNECTION_USEPROXY", "CONNECTION_TEST",
      "CONNECTION_PROXYSERVER", "CONNECTION_PROXYPORT", "CONNECTION_PROXYUSER", "CONNECTION_PROXYPASSWORD",
      "CONNECTION_DIRECT", "CONNECTION_PROXY", "CONNECTION_FAILED", "CONNECTION_MESSAGE", "DOWNLOAD_PROGRESS",
      "DOWNLOAD_LOADING", "DOWNLOAD_FINISHED", "DOWNLOAD_FAILED", "DOWNLOAD_RETRY", "RESOURCE_LOADING",
      "RESOURCE_FINISHED", "RESOURCE_FAILED", "INSTALLATION_PROGRESS", "INSTALLATION_INSTALLING",
      "INSTALLATION_FINISHED", "INSTALLATION_FAILED", "INSTALLATION_RETRY", "INSTALLATION_SAVESETTINGS",
      "INSTALLATION_STARTMENU", "INSTALLATION_REGISTERING", "FINALIZATION_LAUNCHVORLUME", "FINALIZATION_EXIT",
      "FINALIZATION_VISITWEBPAGE", "WELCOME_LOADINGERROR", "FINALIZATION_LOADINGERROR", "FINALIZATION_STARTUPDATE",
      "FILEDESCRIPTION_TARNPROJECT", "FILEDESCRIPTION_NETPROJECT", "FILEDESCRIPTION_STL", "VORLUME_PROTOCOL"};
  for (const char* group : {"STARTMENU_DIRECTORY", "VORLUME_NAME"}) {
    keys.push_back(group);
    // Gives eight more keys per group, such as VORLUME_NAME_51 to VORLUME_NAME_58. The inner
    // parentheses make a std::string first, as two plain character pointers cannot be added.
    for (int category = 51; category <= 58; ++category) keys.push_back(group + ("_" + std::to_string(category)));
  }
  for (const char* key : {"UNINSTALL_LINKNAME", "UPDATER_LINKNAME", "WEBPAGE_LINKNAME", "UPDATER_TITLE",
                          "UPDATER_ERROR", "UPDATER_FINISHED", "UPDATER_FAILED", "UNINSTALLER_TITLE",
                          "UNINSTALLER_UNINSTALL", "UNINSTALLER_CANCEL", "UNINSTALLER_ERROR", "UNINSTALLER_FINISHED",
                          "UNINSTALLER_FAILED", "UNINSTALLER_MENUENTRIES", "UNINSTALLER_UNREGISTERING",
                          "UNINSTALLER_FILES"})
    keys.push_back(key);
  // All of them, in this order; later features add entries of their own.
  const TTable english = ParseTable(ReadFile(TablePath("ENGLISH")));
  // Keeps the order of the file and drops keys not in the list above. Comparing the two lists
  // therefore finds a missing key, a changed order and a listed key that occurs twice, while new
  // entries do no harm.
  std::vector<std::string> listed;
  for (const std::string& key : english.Keys)
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) listed.push_back(key);
  EXPECT_EQ(listed, keys);

  // Letters beyond ASCII are written as their UTF-8 bytes. Where a letter from a to f follows, the
  // literal is split, since "\xA7a" would be read as one longer hex escape.
  const std::pair<const char*, const char*> texts[] = {
      {"INSTALLER_TITLE", "vorlume installation"},
      {"INSTALLER_ENGLISH", "English"},
      {"INSTALLER_ENGLISH_SELECTLANGUAGE", "Please select the installation language"},
      {"INSTALLER_GERMAN", "Deutsch (German)"},
      {"INSTALLER_RUSSIAN", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 (Russian)"},
      {"INSTALLER_FRENCH", "Fran\xC3\xA7" "ais (French)"},
      {"INSTALLER_CZECH", "\xC4\x8C" "esky (Czech)"},
      {"INSTALLER_CHINESE_S", "\xE4\xB8\xAD\xE6\x96\x87 (Chinese)"},
      {"DOWNLOAD_LOADING", "Loading package \"%s\".."},
      {"RESOURCE_LOADING", "Unpacking and checking package \"%s\".."},
      {"INSTALLATION_INSTALLING", "Installing package \"%s\".."},
      {"INSTALLATION_SAVESETTINGS", "Saving settings..."},
      {"UNINSTALL_LINKNAME", "Uninstall %s.lnk"},
      {"UPDATER_LINKNAME", "Update %s.lnk"},
      {"WEBPAGE_LINKNAME", "vorlume Website.url"},
      {"VORLUME_NAME", "vorlume"},
      {"STARTMENU_DIRECTORY", "vorlume"},
      {"FILEDESCRIPTION_STL", "Surface-Tesselation-Language file"},
      {"VORLUME_PROTOCOL", "vorlume protocol"},
      {"UPDATER_ERROR", "Fatal error: %s"},
      {"UNINSTALLER_ERROR", "Fatal error: %s"},
  };
  for (const auto& [key, text] : texts) {
    const auto found = english.Values.find(key);
    // A missing key is compared as "<missing>", so the failure names it and the end iterator is
    // not read.
    EXPECT_EQ(found == english.Values.end() ? std::string("<missing>") : found->second, text) << key;
  }
}

// Runs once for each suffix in the instantiation below; a new translation has to be added there to
// be checked against the English table.
class TranslatedTable : public testing::TestWithParam<const char*> {};

TEST_P(TranslatedTable, MatchesTheEnglishKeysAndPlaceholders) {
  TTable english = ParseTable(ReadFile(TablePath("ENGLISH")));
  TTable table = ParseTable(ReadFile(TablePath(GetParam())));
  ExpectShippedLayout(table);

  for (const auto& [key, text] : english.Values) {
    auto found = table.Values.find(key);
    if (found == table.Values.end()) {
      ADD_FAILURE() << "missing key " << key;
      continue;
    }
    const std::string& value = found->second;
    // Each text must hold as many "%s" as the English one: a translation of "Uninstall %s.lnk"
    // needs exactly one.
    EXPECT_EQ(CountOf(value, "%s"), CountOf(text, "%s")) << key << " = " << value;
    // Each percent sign must belong to a "%s". "100%" gives 1 against 0 and fails, and so does
    // "%%" with 2 against 0.
    EXPECT_EQ(CountOf(value, "%"), CountOf(value, "%s")) << "stray % in " << key;
    EXPECT_EQ(value.empty(), text.empty()) << key;
    // These texts become file names, so a translation of "Update %s.lnk" may change the words but
    // must still end in ".lnk".
    for (const char* extension : {".lnk", ".url"})
      if (EndsWith(text, extension)) EXPECT_TRUE(EndsWith(value, extension)) << key;
    // the language list names every language the same way in every table
    if (key.rfind("INSTALLER_", 0) == 0 && key != "INSTALLER_TITLE" &&
        key != "INSTALLER_ONLINEUPDATES")
      EXPECT_EQ(value, text) << key;
  }
  // The loop above finds keys the translation lacks, this one keys it has too many; together they
  // prove the two key sets equal.
  for (const auto& [key, value] : table.Values)
    EXPECT_TRUE(english.Values.count(key)) << "extra key " << key;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TranslatedTable,
                         testing::Values("GERMAN", "RUSSIAN", "FRENCH", "CZECH", "CHINESE_S"));

struct TListedLanguage {
  std::string Id, Suffix, Code, Url;
};

// The text of each child element of every "language" element, comments removed.
std::vector<TListedLanguage> ReadLanguageList() {
  std::string xml = ReadFile(BuildDir + "/languages.xml");
  // Comments go first, so that a language inside one is not taken for a listed one. With "<!--" at
  // 10 and "-->" at 30, 30 + 3 - 10 = 23 characters are removed, the closing mark included.
  for (size_t at; (at = xml.find("<!--")) != std::string::npos;)
    xml.erase(at, xml.find("-->", at) + 3 - at);
  auto child = [](const std::string& element, const std::string& name) {
    size_t begin = element.find("<" + name + ">");
    if (begin == std::string::npos) return std::string();
    // Steps over the opening tag: the name and its two angle brackets, 4 characters for "<id>". A
    // child that is absent has already given an empty text.
    begin += name.size() + 2;
    return element.substr(begin, element.find("</" + name + ">", begin) - begin);
  };
  std::vector<TListedLanguage> languages;
  for (size_t at = xml.find("<language>"); at != std::string::npos;
       at = xml.find("<language>", at + 1)) {
    std::string element = xml.substr(at, xml.find("</language>", at) - at);
    languages.push_back({child(element, "id"), child(element, "suffix"), child(element, "code"),
                         child(element, "url")});
  }
  return languages;
}

// Width and height from the header of an 8-bit RGBA PNG; zero when it is not one.
std::pair<uint32_t, uint32_t> RgbaPngSize(const std::string& path) {
  std::string png = ReadFile(path);
  // The signature takes 8 bytes and the IHDR chunk 25, so from 33 bytes on each offset used here
  // lies inside the text. Byte 24 is the bit depth and byte 25 the colour type, where 6 means RGB
  // with alpha.
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0 || png[24] != 8 || png[25] != 6)
    return {0, 0};
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    // PNG stores the highest byte first. The cast keeps a byte above 0x7F from being widened as a
    // negative number, which would set the upper bits of the result.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(LanguageList, EveryLanguageHasATableAFlagAndTheWebSite) {
  std::vector<TListedLanguage> languages = ReadLanguageList();
  // Six are English and the five translations of the suite above. The test stops here on another
  // count.
  ASSERT_EQ(languages.size(), 6u);
  TTable english = ParseTable(ReadFile(TablePath("ENGLISH")));
  std::set<std::string> ids, codes;
  for (const TListedLanguage& language : languages) {
    SCOPED_TRACE(language.Suffix);
    EXPECT_TRUE(ids.insert(language.Id).second) << "id " << language.Id << " twice";
    EXPECT_TRUE(codes.insert(language.Code).second) << "code " << language.Code << " twice";
    EXPECT_EQ(language.Url, BuildSettings::ProductWebSiteUrl + std::string("/?lang=") + language.Id);
    EXPECT_FALSE(ParseTable(ReadFile(TablePath(language.Suffix))).Values.empty());
    EXPECT_TRUE(english.Values.count("INSTALLER_" + language.Suffix));
    EXPECT_TRUE(english.Values.count("INSTALLER_" + language.Suffix + "_SELECTLANGUAGE"));
    EXPECT_EQ(RgbaPngSize(BuildDir + "/LANGUAGE_" + language.Suffix + ".png"),
              std::make_pair(24u, 24u));
  }
}

TEST(LanguageList, HeaderImageIsDrawn) {
  EXPECT_EQ(RgbaPngSize(BuildDir + "/INSTALLER.png"), std::make_pair(190u, 65u));
}

// True when the groups of an RTF text nest properly and the text ends with
// the outer group; escaped braces and backslashes do not count.
bool BalancedGroups(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    // The character after a backslash is skipped, so "\{", "\}" and "\\" leave the depth alone.
    // Skipping the first letter of a control word such as "\b" changes nothing.
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      // The depth drops below zero only for a closing brace before the first opening one, because
      // the first return to zero already ends the function: what follows then may be nothing but
      // line ends.
      if (--depth < 0) return false;
      if (depth == 0) return rtf.find_first_not_of("\r\n", i + 1) == std::string::npos;
    }
  }
  // Reached when a group is still open at the end, or when the text has no group at all.
  return false;
}

TEST(PageTexts, BalancedGroupsSeesUnbalancedAndTrailingText) {
  EXPECT_TRUE(BalancedGroups("{\\rtf1 a \\{ b \\\\ {\\b c}}\r\n"));
  // In turn: an inner group closed but not the outer one, a brace too many, a closing brace that
  // is escaped and so closes nothing, and text after the outer group.
  for (const char* bad : {"{\\rtf1 {\\b c}", "{\\rtf1 c}}", "{\\rtf1 c\\}", "{\\rtf1 c} d"})
    EXPECT_FALSE(BalancedGroups(bad)) << bad;
}

// The terms of use (text 3) and the finalization page (text 4) of every
// language, named by the language's number for the server, id + 1.
TEST(PageTexts, EveryLanguageHasWellFormedTermsAndFinalization) {
  for (const TListedLanguage& language : ReadLanguageList()) {
    for (const char* textId : {"3", "4"}) {
      // A language with id 0 has the files RTF_3_1.rtf and RTF_4_1.rtf. An id that does not begin
      // with a number makes stoi throw, which fails the test.
      std::string name = "RTF_" + std::string(textId) + "_" + std::to_string(std::stoi(language.Id) + 1);
      SCOPED_TRACE(name);
      std::string rtf = ReadFile(SourceDir + "/resources/" + name + ".rtf");
      // With 0 as the last place to look, rfind tests the beginning of the text and nothing else.
      EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg", 0), 0u);
      EXPECT_TRUE(BalancedGroups(rtf));
      // characters beyond ASCII are written as escapes, so the code page cannot garble them
      EXPECT_EQ(std::count_if(rtf.begin(), rtf.end(), [](char c) { return c & 0x80; }), 0);
    }
  }
}

}  // namespace
