#include "platform/XmlScanner.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/Windows1252.h"

#include <cstring>

namespace {

[[noreturn]] void ParseError() { throw Exception("xml parse error"); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
    return c != 0 && !IsSpace(c) && std::strchr("/>=<\"'", c) == nullptr;
}

bool IsNameStart(char c) { return IsNameChar(c) && c != '!' && c != '?'; }

bool StartsWith(const char* p, const char* prefix) {
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Trims TAB, LF, CR and space at both ends and folds inner runs into one space.
std::string Normalise(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (char c : text) {
        if (IsSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

// Parses "&#N;" or "&#xH;" at amp; returns the position after the ';', or
// nullptr when there is no valid reference there.
const char* ParseCharRef(const char* amp, char32_t& value) {
    if (amp[0] != '&' || amp[1] != '#') return nullptr;
    const char* p = amp + 2;
    const bool hex = *p == 'x';
    if (hex) ++p;
    value = 0;
    const char* digits = p;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = static_cast<unsigned>(*p - '0');
        else if (hex && *p >= 'a' && *p <= 'f') digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (hex && *p >= 'A' && *p <= 'F') digit = static_cast<unsigned>(*p - 'A' + 10);
        else break;
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + digit;
    }
    if (p == digits || *p != ';' || value == 0 || value > 0x10FFFF) return nullptr;
    return p + 1;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct TNamedEntity {
    const char* Name;
    char Char;
};
constexpr TNamedEntity kEntities[] = {
    {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''},
};

}  // namespace

void TXmlScanner::Scan(const char* buffer) {
    FPos = buffer;
    FUtf8 = true;
    if (StartsWith(FPos, "\xEF\xBB\xBF")) FPos += 3;
    ReadEncoding();
    while (*FPos != 0) {
        if (*FPos == '<') ScanMarkup();
        else ScanText();
    }
}

// Looks for the encoding of an XML declaration at the start of the text.
void TXmlScanner::ReadEncoding() {
    if (!StartsWith(FPos, "<?xml") || !IsSpace(FPos[5])) return;
    const char* end = std::strstr(FPos, "?>");
    if (end == nullptr) return;  // reported when the declaration is skipped
    const std::string declaration(FPos, end);
    size_t i = declaration.find("encoding");
    if (i == std::string::npos) return;
    i += 8;
    while (i < declaration.size() && IsSpace(declaration[i])) ++i;
    if (i >= declaration.size() || declaration[i] != '=') return;
    ++i;
    while (i < declaration.size() && IsSpace(declaration[i])) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return;
    const size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string::npos) return;
    std::string name = declaration.substr(i + 1, close - i - 1);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    FUtf8 = name == "utf-8" || name == "utf8";
}

void TXmlScanner::ScanText() {
    const char* begin = FPos;
    while (*FPos != 0 && *FPos != '<') ++FPos;
    const std::string text = Normalise(Resolve(begin, FPos));
    if (!text.empty() && OnText) OnText(text);
}

void TXmlScanner::ScanMarkup() {
    if (FPos[1] == '/') {
        ScanEndTag();
    } else if (FPos[1] == '?') {
        FPos += 2;
        SkipPast("?>");
    } else if (StartsWith(FPos, "<!--")) {
        FPos += 4;
        SkipPast("-->");
    } else if (StartsWith(FPos, "<![CDATA[")) {
        FPos += 9;
        SkipPast("]]>");
    } else if (FPos[1] == '!') {
        SkipDeclaration();
    } else {
        ScanTag();
    }
}

void TXmlScanner::ScanTag() {
    ++FPos;
    if (!IsNameStart(*FPos)) ParseError();
    const std::string name = ReadName();
    TXmlAttributes attributes;
    for (;;) {
        while (IsSpace(*FPos)) ++FPos;
        if (*FPos == '>') {
            ++FPos;
            if (OnStartTag) OnStartTag(name, attributes);
            return;
        }
        if (FPos[0] == '/' && FPos[1] == '>') {
            FPos += 2;
            if (OnEmptyTag) OnEmptyTag(name, attributes);
            return;
        }
        if (!IsNameStart(*FPos)) ParseError();
        TXmlAttribute attribute;
        attribute.Name = ReadName();
        while (IsSpace(*FPos)) ++FPos;
        if (*FPos != '=') ParseError();
        ++FPos;
        while (IsSpace(*FPos)) ++FPos;
        const char quote = *FPos;
        if (quote != '"' && quote != '\'') ParseError();
        ++FPos;
        attribute.Value = ReadAttributeValue(quote);
        attributes.push_back(std::move(attribute));
    }
}

void TXmlScanner::ScanEndTag() {
    FPos += 2;
    if (!IsNameStart(*FPos)) ParseError();
    const std::string name = ReadName();
    while (IsSpace(*FPos)) ++FPos;
    if (*FPos != '>') ParseError();
    ++FPos;
    if (OnEndTag) OnEndTag(name);
}

void TXmlScanner::SkipPast(const char* terminator) {
    const char* found = std::strstr(FPos, terminator);
    if (found == nullptr) ParseError();
    FPos = found + std::strlen(terminator);
}

// Skips "<!...>" (a document type declaration and its internal subset, or
// another markup declaration), minding quoted literals, comments and
// processing instructions inside the subset.
void TXmlScanner::SkipDeclaration() {
    FPos += 2;
    bool inSubset = false;
    for (;;) {
        const char c = *FPos;
        if (c == 0) ParseError();
        if (c == '"' || c == '\'') {
            const char* close = std::strchr(FPos + 1, c);
            if (close == nullptr) ParseError();
            FPos = close + 1;
            continue;
        }
        if (inSubset && StartsWith(FPos, "<!--")) {
            FPos += 4;
            SkipPast("-->");
            continue;
        }
        if (inSubset && StartsWith(FPos, "<?")) {
            FPos += 2;
            SkipPast("?>");
            continue;
        }
        ++FPos;
        if (c == '[') inSubset = true;
        else if (c == ']') inSubset = false;
        else if (c == '>' && !inSubset) return;
    }
}

std::string TXmlScanner::ReadName() {
    const char* begin = FPos;
    while (IsNameChar(*FPos)) ++FPos;
    std::string name;
    AppendLiteral(name, begin, FPos);
    return name;
}

std::string TXmlScanner::ReadAttributeValue(char quote) {
    const char* close = std::strchr(FPos, quote);
    if (close == nullptr) ParseError();
    std::string value = Resolve(FPos, close);
    FPos = close + 1;
    return value;
}

// The text of [begin, end) with its references resolved. A reference never
// spans a '<', a quote or the zero byte, so none reaches past end.
std::string TXmlScanner::Resolve(const char* begin, const char* end) {
    std::string out;
    const char* p = begin;
    while (p < end) {
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
        if (amp == nullptr) amp = end;
        AppendLiteral(out, p, amp);
        p = amp < end ? AppendReference(out, amp) : end;
    }
    return out;
}

void TXmlScanner::AppendLiteral(std::string& out, const char* begin, const char* end) const {
    if (begin == end) return;
    const std::string literal(begin, end);
    if (DeliverUtf8) out += FUtf8 ? Utf16ToUtf8(Utf8ToUtf16(literal)) : Windows1252ToUtf8(literal);
    else if (FUtf8) out += Utf8ToWindows1252(literal);
    else out += literal;
}

const char* TXmlScanner::AppendReference(std::string& out, const char* amp) {
    char32_t number;
    if (const char* after = ParseCharRef(amp, number)) {
        char32_t low;
        const char* afterLow;
        if (IsHighSurrogate(number) && (afterLow = ParseCharRef(after, low)) != nullptr &&
            IsLowSurrogate(low)) {
            number = 0x10000 + ((number - 0xD800) << 10) + (low - 0xDC00);
            after = afterLow;
        }
        out += CharRefText(number);
        return after;
    }
    for (const TNamedEntity& entity : kEntities) {
        if (StartsWith(amp + 1, entity.Name)) {
            out.push_back(entity.Char);
            return amp + 1 + std::strlen(entity.Name);
        }
    }
    out.push_back('&');
    return amp + 1;
}

std::string TXmlScanner::CharRefText(char32_t number) {
    if (OnCharRef) return OnCharRef(number);
    if (!FUtf8) return std::string(1, static_cast<char>(number < 256 ? number : 0xBF));
    return std::string(1, static_cast<char>(UnicodeToWindows1252(number)));
}
