// The primitive shell operations of an installation: shell folders, shell
// links, internet shortcuts, file types, the URL protocol and the uninstall
// entry, for the current user or for all users. Windows only.
#pragma once

#include "platform/Object.h"

#include <cstdint>
#include <string>

class TUndoJournal;

// What the list of installed programs shows of an installation besides the
// icon, name, publisher and uninstall command.
struct TUninstallDetails {
    std::string DisplayVersion;
    std::string InstallLocation;
    uint32_t EstimatedSizeKiB = 0;
};

class TInstallerHandler : public TObject {
public:
    // perUser: registrations go below HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE.
    explicit TInstallerHandler(bool perUser) : PerUser(perUser) {}

    // The shell's path of the special folder, or empty.
    std::string GetSpecialFolder(int32_t csidl);
    // GetSpecialFolder, else the value of that name under
    // "...\Explorer\Shell Folders" of the current user, else of the machine.
    std::string GetShellFolder(int32_t csidl, const std::string& valueName);
    // The user's and the common Programs folder of the start menu, each with a
    // trailing delimiter, or empty when the folder cannot be found.
    std::string GetProgramsDir();
    std::string GetCommonProgramsDir();

    // The program identifier "vorlume." + extension, opened with the
    // executable, and the extension pointing at it; contentType only when set.
    void RegisterFileType(const std::string& extension, const std::string& description,
                          const std::string& exePath, const std::string& contentType);
    // A URL protocol whose links start the executable with "/uri:" + link.
    void RegisterProtocol(const std::string& protocol, const std::string& description,
                          const std::string& exePath);
    // A shell link to target, working in the target's directory; raises when
    // the link cannot be written.
    void CreateShortcut(const std::string& target, const std::string& linkFile,
                        const std::string& arguments);
    // An internet shortcut (.url) file, created or overwritten.
    void CreateInternetShortcut(const std::string& fileName, const std::string& url,
                                const std::string& iconPath);
    // The entry in the list of installed programs; written for all users only:
    // the four values first, then the details, and no modify or repair
    // buttons (the installer offers neither).
    void RegisterUninstall(const std::string& keyName, const std::string& displayName,
                           const std::string& uninstallerPath, const std::string& iconPath,
                           const TUninstallDetails& details);

    bool PerUser;
    // Not owned; when set, every key, value and file is recorded there first.
    TUndoJournal* Journal = nullptr;
};

// The directory part of a path, up to and including its last delimiter or
// drive colon; empty when it has neither.
std::string ExtractFilePath(const std::string& path);
