// The build's own Windows programs (the setup program, the uninstaller, the
// updater) as the build lists them in VORLUME_SIGNED_PROGRAMS: host path and
// description, "path|description" separated by commas.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> SignedPrograms() {
    std::vector<std::pair<std::string, std::string>> programs;
    const std::string list = VORLUME_SIGNED_PROGRAMS;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        programs.emplace_back(entry.substr(0, entry.find('|')), entry.substr(entry.find('|') + 1));
        start = end + 1;
    }
    return programs;
}
