// The Windows-1252 code page, in which the XML scanner delivers the text of
// UTF-8 documents.
#pragma once

#include <string>

// The Windows-1252 byte of a Unicode code point; 0xBF for a code point the
// code page has no form for (the C1 controls U+0080 to U+009F included).
unsigned char UnicodeToWindows1252(char32_t codePoint);

// UTF-8 text in Windows-1252: one byte for each character, 0xBF for each
// character without a Windows-1252 form and for each malformed sequence.
std::string Utf8ToWindows1252(const std::string& text);

// Windows-1252 text in UTF-8; the bytes the code page leaves unused become
// U+FFFD.
std::string Windows1252ToUtf8(const std::string& text);
