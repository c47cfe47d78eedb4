// Locale services of the user's default locale through the ANSI interface.
#include "platform/Text.h"

#include <windows.h>

int AnsiCompareStr(const std::string& a, const std::string& b) {
    const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()),
                                 b.data(), static_cast<int>(b.size()));
    return r - 2;  // CSTR_LESS_THAN = 1, CSTR_EQUAL = 2, CSTR_GREATER_THAN = 3
}

std::string AnsiUpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string UserLanguageAbbreviation() {
    char buffer[16] = {};
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, buffer, sizeof buffer);
    return n > 1 ? std::string(buffer, n - 1) : std::string();
}
