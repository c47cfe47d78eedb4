// Locale services for the host build: byte order and ASCII, and the
// abbreviation derived from the POSIX locale variables.
#include "platform/Text.h"

#include <cstdlib>
#include <cstring>

int AnsiCompareStr(const std::string& a, const std::string& b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::string AnsiUpperCase(std::string text) { return UpperCase(std::move(text)); }

std::string UserLanguageAbbreviation() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v && *v) { locale = v; break; }
    }
    struct Entry { const char* prefix; const char* abbreviation; };
    static const Entry table[] = {
        {"de", "DEU"}, {"cs", "CSY"}, {"zh", "CHS"}, {"ru", "RUS"}, {"fr", "FRA"},
        {"es", "ESN"}, {"it", "ITA"}, {"pl", "PLK"}, {"ja", "JPN"}, {"nl", "NLD"},
    };
    for (const Entry& e : table)
        if (locale.compare(0, 2, e.prefix) == 0) return e.abbreviation;
    return "ENU";
}
