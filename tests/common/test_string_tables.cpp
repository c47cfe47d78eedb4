#include "platform/Streams.h"
#include "foundation/Installer_Strings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<std::string, std::string> Contents(TStringMapRBTree& strings) {
    std::map<std::string, std::string> contents;
    for (auto* node = strings.First(); node; strings.Next(node)) contents[node->Item.Key] = node->Item.Value;
    return contents;
}

void Load(TStringMapRBTree& strings, const std::string& text, int64_t from = 0) {
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(from);
    LoadStrings(strings, stream);
}

}  // namespace

TEST(StringTables, LineFormat) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> entries;
    };
    const Case cases[] = {
        {"KEY=text", {{"KEY", "text"}}},
        {"key = text\n", {{"KEY", "text"}}},
        {"\t key \t=\t text \t", {{"KEY", "text"}}},
        {std::string("\x01key\x1f=\0value\x1f", 13), {{"KEY", "value"}}},
        {"a=b = c", {{"A", "b = c"}}},
        {"=value\nno separator\n\n", {}},
        {"#comment\n#vorlume=x", {{"#VORLUME", "x"}}},
        {"empty=\n   =blank key", {{"EMPTY", ""}, {"", "blank key"}}},
        {"k=1\nK=2\nk=3\rother=4", {{"K", "3"}, {"OTHER", "4"}}},
        {"a=1\r\nb=2\nc=3\rd=4\r\n\r\ne=5", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}}},
        {"lang=\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 (Russian)",
         {{"LANG", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 (Russian)"}}},
        {"\xC3\xA9t\xC3\xA9=summer", {{"\xC3\xA9T\xC3\xA9", "summer"}}},
        {"path=C:\\new\\t \"quoted\" \\\nnext=line", {{"PATH", "C:\\new\\t \"quoted\" \\"}, {"NEXT", "line"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TStringMapRBTree strings;
        Load(strings, c.text);
        EXPECT_EQ(Contents(strings), c.entries) << c.text;
    }
}

TEST(StringTables, ByteOrderMarkStaysOnTheFirstLine) {
    TStringMapRBTree strings;
    Load(strings, "\xEF\xBB\xBF" "FIRST = 1\r\nSECOND = 2\r\n");
    EXPECT_EQ(GetString(strings, "FIRST"), "");
    EXPECT_EQ(GetString(strings, "\xEF\xBB\xBF" "FIRST"), "1");
    EXPECT_EQ(GetString(strings, "SECOND"), "2");
    EXPECT_EQ(strings.Count(), 2);
}

TEST(StringTables, LoadingAddsToTheTableAndSetStringStoresAsGiven) {
    TStringMapRBTree strings;
    SetString(strings, " raw key ", " value ");
    EXPECT_EQ(GetString(strings, " raw key "), " value ");
    EXPECT_EQ(GetString(strings, "RAW KEY"), "");

    Load(strings, "TITLE = own\nBACK = Back\n");
    // A later source reads from its stream's position and replaces what it names.
    Load(strings, "skipped=1\nTITLE = custom\n", 10);
    EXPECT_EQ(GetString(strings, "TITLE"), "custom");
    EXPECT_EQ(GetString(strings, "BACK"), "Back");
    EXPECT_EQ(GetString(strings, "SKIPPED"), "");
    EXPECT_EQ(GetString(strings, "title"), "");
    EXPECT_EQ(GetString(strings, " raw key "), " value ");
}
