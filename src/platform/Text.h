// Text services: UTF-8 / UTF-16 conversion, number conversion with the
// framework's messages, and the locale services of the user's default locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// UTF-8 to UTF-16 and back. Malformed UTF-8 sequences become U+FFFD; unpaired
// surrogates become U+FFFD on the way back.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

// The framework's conversion: decimal (or $/0x hexadecimal) text after leading
// blanks to a signed 32-bit integer; raises EConvertError with "\"text\" is an
// invalid integer". Only for values the framework itself converts: the XML
// tree's GetInteger, form layouts and the system proxy's port.
int32_t StrToInt(const std::string& text);
// As StrToInt, returning false instead of raising.
bool TryStrToInt(const std::string& text, int32_t& value);
// A decimal number and nothing else: an optional sign, then digits, within
// the signed 32-bit range. No blanks, no hexadecimal.
bool TryDecimalToInt(const std::string& text, int32_t& value);
// As TryDecimalToInt, raising EConvertError as StrToInt does.
int32_t DecimalToInt(const std::string& text);
std::string IntToStr(int64_t value);

// ASCII-only case mapping and trimming of codes 0 to 32 at both ends.
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
std::string Trim(const std::string& text);

// The text with every control character (codes 0 to 31 and 127) written as
// \xNN, for messages and listings that show outside bytes.
std::string PrintableText(const std::string& text);

// One argument of a Windows command line, quoted so that CommandLineToArgvW
// reads it back unchanged.
std::string QuotedArgument(const std::string& argument);

// The framework's Format for string arguments: "%s" takes the next argument,
// "%%" stands for one percent sign, and the string forms may carry an index
// ("%0:s", which later forms continue from), a left-justifying "-", a width
// and a precision ("%-10s", "%.3s"), counted in characters. Any other
// specifier, or a form without an argument left, raises EConvertError.
std::string Format(const std::string& format, std::initializer_list<std::string> args);

// Case-sensitive, locale-aware comparison for the user's default locale
// (CompareStringA on Windows): negative, zero or positive.
int AnsiCompareStr(const std::string& a, const std::string& b);
// Upper-casing in the user's default code page (CharUpperBuffA on Windows).
std::string AnsiUpperCase(std::string text);
// The user's default locale as a three-letter abbreviation ("ENU", "DEU", ...).
std::string UserLanguageAbbreviation();
