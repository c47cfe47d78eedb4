#include "platform/Exceptions.h"
#include "platform/XmlScanner.h"

#include <gtest/gtest.h>

namespace {

// The scanner's events as one line each: "<name a=v>", "<name/>", "</name>",
// "text", and "#N" for a character-reference request (answered with "{N}").
std::vector<std::string> Events(const std::string& document, bool answerRefs = false) {
    std::vector<std::string> events;
    auto tag = [](const std::string& name, const TXmlAttributes& attributes) {
        std::string s = "<" + name;
        for (const TXmlAttribute& a : attributes) s += " " + a.Name + "=" + a.Value;
        return s;
    };
    TXmlScanner scanner;
    scanner.OnStartTag = [&](const std::string& n, const TXmlAttributes& a) { events.push_back(tag(n, a) + ">"); };
    scanner.OnEmptyTag = [&](const std::string& n, const TXmlAttributes& a) { events.push_back(tag(n, a) + "/>"); };
    scanner.OnEndTag = [&](const std::string& n) { events.push_back("</" + n + ">"); };
    scanner.OnText = [&](const std::string& t) { events.push_back(t); };
    if (answerRefs) {
        scanner.OnCharRef = [&](char32_t n) {
            events.push_back("#" + std::to_string(n));
            return "{" + std::to_string(n) + "}";
        };
    }
    scanner.Scan(document.c_str());
    return events;
}

using V = std::vector<std::string>;

}  // namespace

TEST(XmlScanner, ReportsTagsAttributesAndTextInOrder) {
    EXPECT_EQ(Events("<list count=\"2\" kind='a b'>\n  <item id=\"1\"/>\n  one <x></x>two\n</list >"),
              (V{"<list count=2 kind=a b>", "<item id=1/>", "one", "<x>", "</x>", "two", "</list>"}));
    EXPECT_EQ(Events("<a\tb = \"1\"c='2'/>"), (V{"<a b=1 c=2/>"}));
}

TEST(XmlScanner, ResolvesEntitiesThenNormalisesWhitespace) {
    struct Case { const char* document; const char* text; };
    const Case cases[] = {
        {"<a>&lt;&gt;&amp;&quot;&apos;</a>", "<>&\"'"},
        {"<a> \t\r\n x \n\n y\t</a>", "x y"},
        {"<a>&#32;x&#9;&#10;&#13;y&#x20;</a>", "x y"},   // references resolved first
        {"<a>&amp;lt;</a>", "&lt;"},                    // no second resolution
        {"<a>A &unknown; &amp B&</a>", "A &unknown; &amp B&"},
        {"<a>&#0; &#x110000; &#; &#x; &#12a;</a>", "&#0; &#x110000; &#; &#x; &#12a;"},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.document), (V{"<a>", c.text, "</a>"})) << c.document;
    EXPECT_EQ(Events("<a v=\"&lt;&amp;&#65; x \"/>"), (V{"<a v=<&A x />"}));  // values unnormalised
    EXPECT_EQ(Events("<a> &#32; </a><b>\r\n</b>"), (V{"<a>", "</a>", "<b>", "</b>"}));
}

TEST(XmlScanner, DeliversUtf8InWindows1252) {
    struct Case { std::string prolog; std::string text; std::string delivered; };
    const std::string decl = "<?xml version=\"1.0\" encoding=";
    const Case cases[] = {
        {"", "\xC3\xBC\xC3\x9F", "\xFC\xDF"},                              // u-umlaut, sharp s
        {"", "\xE2\x82\xAC\xE2\x80\x9A\xC5\xB8\xC5\xBE", "\x80\x82\x9F\x9E"},  // euro, quote, Y-umlaut, z-caron
        {"", "\xC4\x80|\xC2\x81|\xF0\x9F\x98\x80", "\xBF|\xBF|\xBF"},      // no form; one byte per character
        {"", "\xC3|\xE4x|\xFF", "\xBF|\xBFx|\xBF"},                        // malformed UTF-8
        {"\xEF\xBB\xBF", "\xC3\xBC", "\xFC"},                              // byte-order mark
        {decl + "'UTF-8'?>", "\xC3\xBC", "\xFC"},
        {decl + "\"utf-8\" standalone=\"yes\"?>", "\xC3\xBC", "\xFC"},
        {decl + "\"ISO-8859-1\"?>", "\xE4\xC3\xBC", "\xE4\xC3\xBC"},       // passed through
        {decl + "\"windows-1252\"?>", "\x80", "\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Events(c.prolog + "<a n='" + c.text + "'>" + c.text + "</a>"),
                  (V{"<a n=" + c.delivered + ">", c.delivered, "</a>"}))
            << c.prolog << c.text;
    }
    EXPECT_EQ(Events("<\xC3\xBC></\xC3\xBC>"), (V{"<\xFC>", "</\xFC>"}));
}

TEST(XmlScanner, IgnoredConstructsDeliverNothing) {
    EXPECT_EQ(Events("<?xml version=\"1.0\"?>\n<!-- a <b> -- c -->\n"
                     "<!DOCTYPE doc SYSTEM \"x>y\" [\n"
                     "  <!ENTITY e \"]>\"> <!-- ]> --> <?pi ]>?> <!ELEMENT doc ANY>\n]>\n"
                     "<doc>x<![CDATA[<not/> &amp; ]]>y<?pi <z/>?>z<!---->w</doc>\n<!-- end -->"),
              (V{"<doc>", "x", "y", "z", "w", "</doc>"}));
    EXPECT_EQ(Events("<a>&e;</a>"), (V{"<a>", "&e;", "</a>"}));  // declared entities are not expanded
}

TEST(XmlScanner, AsksForCharacterReferences) {
    EXPECT_EQ(Events("<a v='&#65;'>x&#228;&#xE4;&#X41;&#x20ac;</a>", true),
              (V{"#65", "<a v={65}>", "#228", "#228", "#8364", "x{228}{228}&#X41;{8364}", "</a>"}));
    // A UTF-16 surrogate pair is asked for as one code point; a lone half as it is.
    EXPECT_EQ(Events("<a>&#55357;&#56832;|&#xD83D;|&#56832;</a>", true),
              (V{"<a>", "#128512", "#55357", "#56832", "{128512}|{55357}|{56832}", "</a>"}));
    // Unanswered, a reference becomes the code point's byte in the delivery code page.
    EXPECT_EQ(Events("<a>&#228;&#8364;&#256;</a>"), (V{"<a>", "\xE4\x80\xBF", "</a>"}));
    EXPECT_EQ(Events("<?xml version='1.0' encoding='ISO-8859-1'?><a>&#228;&#8364;</a>"),
              (V{"<a>", "\xE4\xBF", "</a>"}));
}

TEST(XmlScanner, ZeroByteEndsTheText) {
    const char buffer[] = "<a>x</a>\0<b>";
    TXmlScanner scanner;
    int tags = 0;
    scanner.OnStartTag = [&](const std::string&, const TXmlAttributes&) { ++tags; };
    scanner.Scan(buffer);
    EXPECT_EQ(tags, 1);
    EXPECT_EQ(Events(std::string("<a>x\0</a>", 9)), (V{"<a>", "x"}));
}

TEST(XmlScanner, MalformedMarkupRaisesParseError) {
    const char* documents[] = {
        "<", "<a", "<a ", "<a b>", "<a b=>", "<a b=c>", "<a b='c>", "<a b='c'", "<a/", "< a>", "<>",
        "<=a>", "</a", "</>", "</a b>", "<!-- x", "<!-- x --", "<![CDATA[x]]", "<!DOCTYPE x [ ]",
        "<!DOCTYPE x \"y>", "<!DOCTYPE x [ <!-- ]> ", "<?xml version='1.0'", "<?pi ?", "<a>text<",
    };
    for (const char* document : documents) {
        try {
            Events(document);
            ADD_FAILURE() << "no error for " << document;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "xml parse error") << document;
        }
    }
}
