#include "foundation/Installer_Strings.h"

#include "platform/Streams.h"
#include "platform/Text.h"

void SetString(TStringMapRBTree& strings, const std::string& key, const std::string& value) {
    strings.Add(key, value);
}

std::string GetString(TStringMapRBTree& strings, const std::string& key) {
    std::string value;
    strings.TryGetValue(key, value);
    return value;
}

void ReadStringEntries(const std::string& text, const TStringEntryEvent& onEntry) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;

        const size_t separator = line.find('=');
        if (separator == std::string::npos || separator == 0) continue;
        onEntry(UpperCase(Trim(line.substr(0, separator))), Trim(line.substr(separator + 1)));
    }
}

void LoadStrings(TStringMapRBTree& strings, TStream& stream) {
    std::string text;
    char buffer[65536];
    for (int32_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ReadStringEntries(text, [&](const std::string& key, const std::string& value) {
        SetString(strings, key, value);
    });
}
