// The removal of one installation, in three steps: the start-menu entries,
// the registrations, the files. Only what the installation recorded or wrote
// is removed; a file type or protocol only while it still opens this
// installation's program. Each step raises at the first thing that stays, so
// a repeated removal picks up where the last one stopped. Windows only.
#pragma once

#include "settings/Installer_InstallRecord.h"

#include <string>

class TUninstallation {
public:
    explicit TUninstallation(const TInstallationRecord& record) : FRecord(record) {}

    // Shortcuts and internet shortcuts of the additional files, then the
    // recorded start-menu folders that are empty, deepest first.
    void RemoveMenuEntries();
    // File types, the URL protocol, the uninstall entry and the values under
    // "Software\Vorlume"; the shared values and the key only when no other
    // product category remains installed.
    void Unregister();
    // The recorded package files, the wizard's own files, then the folders
    // that became empty, deepest first.
    void RemoveFiles();

private:
    void RemoveFileType(const std::string& extension);
    void RemoveProtocol();
    void RemoveUninstallEntry();
    void RemoveSettings();

    const TInstallationRecord& FRecord;
};
