#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

TEST(Text, Utf8RoundTripsThroughUtf16) {
    const std::string samples[] = {"", "abc", "\xC3\xBC\xC3\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const std::string& s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), std::u16string(u"a\uFFFDb"));
    EXPECT_EQ(Utf8ToUtf16("\xC3"), std::u16string(u"\uFFFD"));
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), std::u16string(u"\uFFFD"));  // overlong
}

TEST(Text, StrToIntAcceptsNumbersAndRejectsTheRest) {
    struct Case { const char* text; bool ok; int32_t value; };
    const Case cases[] = {
        {"0", true, 0}, {"-17", true, -17}, {"+5", true, 5}, {" 42", true, 42},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"$FF", true, 255}, {"0x10", true, 16},
        {"", false, 0}, {"abc", false, 0}, {"12a", false, 0}, {"2147483648", false, 0}, {"4 ", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "\"abc\" is an invalid integer");
    }
}

TEST(Text, DecimalToIntTakesSignAndDigitsOnly) {
    struct Case { const char* text; bool ok; int32_t value; };
    const Case cases[] = {
        {"0", true, 0}, {"-17", true, -17}, {"+5", true, 5}, {"0080", true, 80},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"", false, 0}, {"-", false, 0}, {" 42", false, 0}, {"42 ", false, 0}, {"0x50", false, 0},
        {"$50", false, 0}, {"12a", false, 0}, {"2147483648", false, 0}, {"--1", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryDecimalToInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    }
    try {
        DecimalToInt("0x50");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "\"0x50\" is an invalid integer");
    }
}

TEST(Text, TrimRemovesControlCodesAndSpaces) {
    EXPECT_EQ(Trim(std::string("\x01 \tkey \r\n", 9)), "key");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Text, LocaleComparisonIsCaseSensitive) {
    EXPECT_EQ(AnsiCompareStr("abc", "abc"), 0);
    EXPECT_NE(AnsiCompareStr("a", "A"), 0);
    EXPECT_LT(AnsiCompareStr("a", "b"), 0);
    EXPECT_GT(AnsiCompareStr("b", "a"), 0);
    EXPECT_EQ(AnsiUpperCase("abc"), "ABC");
}

TEST(Text, FormatFillsStringArgumentsAndRejectsOtherSpecifiers) {
    EXPECT_EQ(Format("Uninstall %s.lnk", {"vorlume Pro"}), "Uninstall vorlume Pro.lnk");
    EXPECT_EQ(Format("%s and %s, 100%%", {"a", "b"}), "a and b, 100%");
    EXPECT_EQ(Format("no argument used", {"x"}), "no argument used");
    // The framework's string forms: index, justification, width, precision.
    const std::pair<const char*, const char*> forms[] = {
        {"Uninstall %0:s.lnk", "Uninstall Pro.lnk"}, {"[%-6s]", "[Pro   ]"}, {"[%6s]", "[   Pro]"},
        {"[%.2s]", "[Pr]"}, {"[%-5.2s]", "[Pr   ]"}, {"%0:s-%0:s", "Pro-Pro"}, {"[%.0s]", "[]"},
    };
    for (const auto& [format, result] : forms) EXPECT_EQ(Format(format, {"Pro"}), result) << format;
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
    EXPECT_EQ(Format("[%.2s|%4s]", {"\xC3\xBC\xC3\x9F\xC3\xA4", "\xE7\x8E\x8B"}),  // characters, not bytes
              "[\xC3\xBC\xC3\x9F|   \xE7\x8E\x8B]");
    for (const char* bad : {"%d files", "%s%s", "ends in %", "%1:s", "%*s", "%-d", "%5", "%:s"}) {
        try {
            Format(bad, {"one"});
            ADD_FAILURE() << "no exception for " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("Format \"") + bad + "\" invalid or incompatible with argument");
        }
    }
}
