// The shell layout of one installation: start-menu folder and shortcuts, the
// web-site shortcut, the project file types, the uninstall entry, STL files
// and the "vorlume" URL protocol. The settings object runs it at the end of
// the installation run. Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TShellIntegration {
    std::string InstallPath;  // the installation directory
    int32_t Category = 0;
    std::string UninstallKeyName;  // the key of the entry in the installed programs
    bool PerUser = false;
    bool CreateStartMenu = true;
    bool LinkSTLFiles = true;
    uint8_t LanguageId = 0;
    // The language's text for an upper-case key, "" when unknown; unset: no texts.
    std::function<std::string(const std::string& key)> GetString;
    // Receives every folder and file created in the start menu, in order.
    std::function<void(const std::string& path)> AddFile;
};

// Creates and registers everything; reports nothing and raises nothing. A
// failure in the start-menu part skips the rest of that part, a failure in
// the registrations skips the remaining registrations.
void RunShellIntegration(const TShellIntegration& integration);
