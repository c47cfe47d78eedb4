#include "platform/Windows1252.h"

#include "platform/Text.h"

namespace {

constexpr unsigned char kNoForm = 0xBF;

// The characters of 0x80 to 0x9F; 0 where the code page leaves a byte unused.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

unsigned char UnicodeToWindows1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    if (codePoint < 0xA0) return kNoForm;
    for (unsigned i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    return kNoForm;
}

std::string Utf8ToWindows1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const std::u16string units = Utf8ToUtf16(text);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A character outside the 16-bit range has no form; its two
            // units become one byte.
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
            out.push_back(static_cast<char>(kNoForm));
            continue;
        }
        out.push_back(static_cast<char>(UnicodeToWindows1252(u)));
    }
    return out;
}

std::string Windows1252ToUtf8(const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (unsigned char c : text) {
        const char16_t high = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
        units.push_back(high != 0 || c == 0 ? high : char16_t{0xFFFD});
    }
    return Utf16ToUtf8(units);
}
