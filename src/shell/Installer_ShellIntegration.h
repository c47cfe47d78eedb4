// The shell layout of one installation: start-menu folder and shortcuts, the
// web-site shortcut, the project file types, the uninstall entry, STL files
// and the "vorlume" URL protocol. The settings object runs it at the end of
// the installation run. Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TUndoJournal;

struct TShellIntegration {
    std::string InstallPath;  // the installation directory
    int32_t Category = 0;
    std::string UninstallKeyName;  // the key of the entry in the installed programs
    bool PerUser = false;
    bool CreateStartMenu = true;
    bool LinkSTLFiles = true;
    uint8_t LanguageId = 0;
    std::string ProductVersion;     // shown in the list of installed programs
    uint32_t EstimatedSizeKiB = 0;  // of the installed files
    // The language's text for an upper-case key, "" when unknown; unset: no texts.
    std::function<std::string(const std::string& key)> GetString;
    // Receives every folder and file created in the start menu, in order.
    std::function<void(const std::string& path)> AddFile;
    // Receives a line for every shortcut or registration that failed.
    std::function<void(const std::string& line)> Report;
    // Not owned; when set, every change is recorded there before it is made.
    TUndoJournal* Journal = nullptr;
};

// Creates and registers everything; raises nothing. Each start-menu folder is
// created on its own and gets its shortcuts when it exists; a folder, or a
// shortcut that cannot be written or whose name text is no valid format, is
// reported and left out of the recorded files. Another failure in the
// start-menu part skips the rest of that part, a failure in the registrations
// skips the remaining registrations, each with a reported line.
void RunShellIntegration(const TShellIntegration& integration);
