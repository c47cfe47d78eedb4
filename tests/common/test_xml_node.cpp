#include "TempDirectory.h"
#include "foundation/Unit_XmlNode.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TXMLFile> ReadXml(const std::string& text, bool readAttributes = false,
                                  bool unicode = false, bool utf8Text = false) {
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(0);
    return std::make_unique<TXMLFile>(stream, stream.GetSize(), readAttributes, unicode, utf8Text);
}

std::string SavedText(const TXMLFile& file, bool indent = true) {
    TMemoryStream stream;
    file.SaveToStream(stream, indent);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// Saves value as the text of one element and reads the document back.
std::string RoundTrip(const std::string& value, bool unicode, std::string* saved = nullptr) {
    TXMLFile file(unicode);
    file.Root()->SetString("v", value, true);
    const std::string text = SavedText(file);
    if (saved != nullptr) *saved = text;
    return ReadXml(text, false, unicode)->Root()->GetValue("v");
}

void ExpectMessage(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, message);
    }
}

}  // namespace

TEST(XmlNode, LookupsTakeTheLastMatchAndDefaults) {
    TXMLFile file(false);
    TXMLNode* root = file.Root();
    EXPECT_EQ(root->Name, "root");
    root->SetString("n", "1", false);
    root->SetString("n", "2", false);
    root->SetString("N", "3", true);
    root->SetString("bad", "12ab", true);
    EXPECT_EQ(root->FindChild("n", false), root->GetChild(1));
    EXPECT_EQ(root->GetValue("n"), "2");
    EXPECT_EQ(root->GetInteger("n"), 2);
    EXPECT_EQ(root->GetValue("N", "x"), "3");  // names compare case-sensitively
    EXPECT_EQ(root->FindChild("absent", false), nullptr);
    EXPECT_EQ(root->GetValue("absent", "dflt"), "dflt");
    EXPECT_EQ(root->GetInteger("absent", 5), 5);
    EXPECT_EQ(root->GetInteger("n", 5), 2);
    ExpectMessage([&] { root->GetValue("absent"); }, "Value absent not found");
    ExpectMessage([&] { root->GetInteger("absent"); }, "Value absent not found");
    EXPECT_THROW(root->GetInteger("bad", 5), EConvertError);
    ExpectMessage([&] { root->GetInteger("bad"); }, "\"12ab\" is an invalid integer");
    ExpectMessage([&] { root->GetChild(4); }, "List index out of bounds (4)");
    EXPECT_THROW(root->GetChild(-1), Exception);
}

TEST(XmlNode, SetStringAppendsOrReplacesAndSetIntegerWritesDecimal) {
    TXMLNode node;
    for (const char* v : {"a", "b", "c"}) node.SetString("entry", v, false);
    ASSERT_EQ(node.ChildCount(), 3);
    EXPECT_EQ(node.GetChild(0)->Value + node.GetChild(1)->Value + node.GetChild(2)->Value, "abc");

    TXMLNode single;
    for (const char* v : {"a", "b", "c"}) single.SetString("entry", v, true);
    ASSERT_EQ(single.ChildCount(), 1);
    EXPECT_EQ(single.GetValue("entry"), "c");

    single.SetInteger("i", -2147483647 - 1);
    single.SetInteger("j", 0);
    single.SetInteger("i", 70);
    EXPECT_EQ(single.ChildCount(), 3);
    EXPECT_EQ(single.GetValue("i") + "," + single.GetValue("j"), "70,0");
    single.SetInteger("j", -45);
    EXPECT_EQ(single.GetValue("j"), "-45");
}

TEST(XmlFile, WritesOneElementPerLineWithCrLf) {
    TXMLFile file(false);
    TXMLNode* root = file.Root();
    root->Name = "settings";
    root->SetString("path", "C:\\Temp", true);
    root->SetInteger("count", 3);
    TXMLNode* list = root->AddChild("list");
    list->Value = "not written";
    list->AddChild("empty");
    EXPECT_EQ(SavedText(file),
              "<settings>\r\n\t<path>C:\\Temp</path>\r\n\t<count>3</count>\r\n"
              "\t<list>\r\n\t\t<empty></empty>\r\n\t</list>\r\n</settings>\r\n");
    std::vector<std::string> lines{"kept"};
    file.SaveToStrings(lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "<settings>", "<path>C:\\Temp</path>",
                                               "<count>3</count>", "<list>", "<empty></empty>",
                                               "</list>", "</settings>"}));
}

TEST(XmlFile, EscapesToPureAscii) {
    struct Case { std::string text; bool unicode; std::string escaped; };
    const Case cases[] = {
        {"a\"b&c<d>e'f", false, "a&quot;b&amp;c&lt;d&gt;e'f"},
        {"x\ty\x01z\r\n\x7F", false, "xyz\r\n\x7F"},             // TAB and controls dropped
        {"\xE4\xFF", false, "&#228;&#255;"},                     // per byte
        {"\xC3\xBC\xC3\x9F", false, "&#195;&#188;&#195;&#159;"},
        {"\xC3\xBC\xC3\x9F", true, "&#252;&#223;"},              // per UTF-16 unit
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", true, "&#8364;&#55357;&#56832;"},
        {"<\t&", true, "&lt;&amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeText(c.text, c.unicode), c.escaped) << c.text;
}

TEST(XmlFile, ValuesReadBackNormalisedAndDecoded) {
    struct Case { std::string value; bool unicode; std::string readBack; };
    const Case cases[] = {
        {"a  b ", false, "a b"},
        {"   ", false, ""},
        {"a\tb", false, "ab"},
        {"a\r\nb", true, "a b"},
        {"<&\"'>", false, "<&\"'>"},
        {"\xC3\xBC\xC3\x9F", true, "\xC3\xBC\xC3\x9F"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},   // two references joined again
        {"\xE4", false, "\xE4"},
        {"\xE4", true, "\xEF\xBF\xBD"},                  // no UTF-8: the replacement character
    };
    for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.value, c.unicode), c.readBack) << c.value;
    std::string saved;
    RoundTrip("a  b ", false, &saved);
    EXPECT_NE(saved.find("<v>a  b </v>"), std::string::npos);
    RoundTrip("\xE4", false, &saved);
    EXPECT_NE(saved.find("<v>&#228;</v>"), std::string::npos);
}

TEST(XmlFile, CharacterReferencesFollowTheMode) {
    struct Case { const char* text; bool unicode; std::string value; };
    const Case cases[] = {
        {"&#8364;&#65;&#228;", false, "\xBF" "A\xE4"},
        {"&#8364;&#65;&#228;", true, "\xE2\x82\xAC" "A\xC3\xA4"},
        {"&#128512;&#xD83D;", true, "\xF0\x9F\x98\x80\xEF\xBF\xBD"},   // a lone half has no form
        {"&#128512;", false, "\xBF"},
        {"\xC3\xA4\xE2\x82\xAC", false, "\xE4\x80"},                    // literal text: Windows-1252
        {"\xC3\xA4", true, "\xE4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadXml(std::string("<r>") + c.text + "</r>", false, c.unicode)->Root()->Value, c.value)
            << c.text << " unicode=" << c.unicode;
}

TEST(XmlFile, Utf8TextWithUnicodeGivesEveryValueInUtf8) {
    struct Case { const char* text; std::string value; };
    const Case cases[] = {
        {"<r>Zubeh\xC3\xB6r &#246; \xE7\x8E\x8B&#29579;</r>", "Zubeh\xC3\xB6r \xC3\xB6 \xE7\x8E\x8B\xE7\x8E\x8B"},
        {"<r>\xF0\x9F\x98\x80</r>", "\xF0\x9F\x98\x80"},                                     // outside 16 bits
        {"<r>a\xFF" "b</r>", "a\xEF\xBF\xBD" "b"},                                             // no UTF-8
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xF6\x80</r>", "\xC3\xB6\xE2\x82\xAC"},
        {"<\xC3\xA4>x</\xC3\xA4>", "x"},                                                        // names too
    };
    for (const Case& c : cases) EXPECT_EQ(ReadXml(c.text, false, true, true)->Root()->Value, c.value) << c.text;
    EXPECT_EQ(ReadXml("<\xC3\xA4>x</\xC3\xA4>", false, true, true)->Root()->Name, "\xC3\xA4");
}

TEST(XmlFile, ReadsTheTreeWithOrWithoutAttributes) {
    const std::string text =
        "<?xml version=\"1.0\"?>\n<root><!-- c -->\n"
        "  <pkg id=\"2\" name=\"a &amp; b\">x<dep/>y<dep id=\"1\" id=\"3\"/></pkg>\n"
        "  <count>7</count>\n</root>\n";
    auto plain = ReadXml(text);
    TXMLNode* pkg = plain->Root()->FindChild("pkg", true);
    EXPECT_EQ(pkg->Value, "xy");
    EXPECT_EQ(pkg->ChildCount(), 2);
    EXPECT_EQ(plain->Root()->GetInteger("count"), 7);

    auto withAttributes = ReadXml(text, true);
    pkg = withAttributes->Root()->FindChild("pkg", true);
    ASSERT_EQ(pkg->ChildCount(), 4);
    EXPECT_EQ(pkg->GetChild(0)->Name + "=" + pkg->GetChild(0)->Value, "id=2");
    EXPECT_EQ(pkg->GetValue("name"), "a & b");
    EXPECT_EQ(pkg->GetChild(3)->GetValue("id"), "3");
    EXPECT_EQ(pkg->GetChild(3)->ChildCount(), 1);  // a repeated attribute replaces the first
}

TEST(XmlFile, DocumentEdges) {
    TMemoryStream empty;
    TXMLFile fromEmpty(empty, 0, false, false);
    EXPECT_EQ(fromEmpty.Root()->Name, "root");
    EXPECT_EQ(fromEmpty.Root()->ChildCount(), 0);
    EXPECT_EQ(ReadXml("<!-- only -->  ")->Root()->Name, "root");

    EXPECT_EQ(ReadXml("<one/>")->Root()->Name, "one");
    EXPECT_EQ(ReadXml("<one>1</one><two><c/></two>")->Root()->Name, "two");  // later root wins
    auto open = ReadXml("<a><b>x");                                          // unclosed: kept
    EXPECT_EQ(open->Root()->GetValue("b"), "x");

    // Only size bytes are read, from the stream's position; a short read ends the text.
    TMemoryStream stream;
    const std::string bytes = "junk<a>1</a><b/>";
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(4);
    EXPECT_EQ(TXMLFile(stream, 8, false, false).Root()->Value, "1");
    stream.SetPosition(4);
    EXPECT_THROW(TXMLFile(stream, 100, false, false), Exception);
}

TEST(XmlFile, StructuralFaultsRaiseParseError) {
    const char* documents[] = {
        "<a></b>", "<a><b></a></b>", "</a>", "<a></a></a>", "text<a/>", "<a></a>text",
        "<a/><b/>", "<a></a><b/>", "<a></A>", "<a><b/></a x>",
    };
    for (const char* document : documents)
        ExpectMessage([&] { ReadXml(document); }, "xml parse error");
}

TEST(XmlFile, DeepDocumentsNeedNoDeepRecursion) {
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "<a>";
    for (int i = 0; i < kDepth; ++i) text += "</a>";
    auto file = ReadXml(text);
    std::vector<std::string> lines;
    file->SaveToStrings(lines, false);
    EXPECT_EQ(lines.size(), 2u * kDepth - 1);
    EXPECT_EQ(lines[kDepth - 1], "<a></a>");
}

TEST(XmlFile, SaveToFileReplacesTheFileAndReadsBack) {
    TTempDirectory dir;
    const std::string name = dir / "install-\xC3\xBC.dat";
    TXMLFile file(true);
    file.Root()->SetString("path", "C:\\Programme\\\xC3\xBC", true);
    {
        TUniCodeFileStream old(name, fmCreate);
        const std::string longer(500, 'x');
        old.WriteBuffer(longer.data(), static_cast<int32_t>(longer.size()));
    }
    file.SaveToFile(name, true);
    TUniCodeFileStream saved(name, fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<size_t>(saved.GetSize()), '\0');
    saved.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(bytes, SavedText(file));
    saved.SetPosition(0);
    EXPECT_EQ(TXMLFile(saved, saved.GetSize(), false, true).Root()->GetValue("path"),
              "C:\\Programme\\\xC3\xBC");
    EXPECT_THROW(file.SaveToFile(dir / "missing" + TTempDirectory::Delimiter() + "x.dat", true), EFCreateError);
}
