// An event scanner for XML text: it walks one zero-terminated buffer and
// reports tags, text and numeric character references in document order.
//
// Text rules:
// - &lt; &gt; &amp; &quot; &apos; are resolved in text and attribute values.
//   A numeric reference (&#N; or &#xH;) is answered by OnCharRef and the answer
//   inserted as it is; two references forming a UTF-16 surrogate pair are asked
//   for as one code point. An ampersand that starts no such reference, and a
//   reference to 0 or beyond U+10FFFF, stay as they are written.
// - Text is trimmed of TAB, LF, CR and space at both ends and every inner run of
//   them becomes one space, after references are resolved; empty text is not
//   reported. Attribute values are delivered unnormalised.
// - Without an encoding declaration, or with UTF-8 declared, names, text and
//   attribute values are taken as UTF-8 and delivered in Windows-1252 (0xBF for
//   what has no form there). With any other encoding declared (ISO-8859-1,
//   Windows-1252, ...) the bytes are delivered unchanged. A UTF-8 byte-order
//   mark is skipped.
// - Comments, processing instructions, the XML declaration, document type
//   declarations (with an internal subset) and CDATA sections deliver nothing.
// - The first zero byte ends the text. An unterminated or malformed tag,
//   comment, declaration or CDATA section raises Exception("xml parse error").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TXmlAttribute {
    std::string Name;
    std::string Value;
};
using TXmlAttributes = std::vector<TXmlAttribute>;

class TXmlScanner {
public:
    std::function<void(const std::string& name, const TXmlAttributes& attributes)> OnStartTag;
    std::function<void(const std::string& name, const TXmlAttributes& attributes)> OnEmptyTag;
    std::function<void(const std::string& name)> OnEndTag;
    std::function<void(const std::string& text)> OnText;
    // The text to insert for a numeric character reference. Unset, a code point
    // is inserted in Windows-1252 (0xBF where it has no form), also with
    // DeliverUtf8.
    std::function<std::string(char32_t number)> OnCharRef;
    // Deliver names, text and attribute values in UTF-8 instead of
    // Windows-1252: a UTF-8 document's characters unchanged (a malformed
    // sequence as U+FFFD), another document's bytes taken as Windows-1252.
    bool DeliverUtf8 = false;

    // Scans the buffer up to its first zero byte, raising the events.
    void Scan(const char* buffer);

private:
    const char* FPos = nullptr;
    bool FUtf8 = true;

    void ReadEncoding();
    void ScanText();
    void ScanMarkup();
    void ScanTag();
    void ScanEndTag();
    void SkipPast(const char* terminator);
    void SkipDeclaration();
    std::string ReadName();
    std::string ReadAttributeValue(char quote);
    std::string Resolve(const char* begin, const char* end);
    void AppendLiteral(std::string& out, const char* begin, const char* end) const;
    const char* AppendReference(std::string& out, const char* amp);
    std::string CharRefText(char32_t number);
};
