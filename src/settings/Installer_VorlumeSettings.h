// The choices of one installation: language, scope, directory, start-menu and
// file-type options, proxy and install options. Finds the settings of an
// earlier installation, proposes defaults, owns the update client of the last
// connection step and stores the settings in the registry and in
// "install.dat". Windows only.
#pragma once

#include "BuildSettings.h"
#include "platform/Events.h"
#include "platform/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TInstallerLanguage;
class TUndoJournal;
class TVorlumeUpdater;

// How far the connection steps have prepared the package source.
enum class TConnectionState : uint8_t {
    None = 0,      // nothing prepared
    Direct = 1,    // connected directly
    Proxy = 2,     // connected through the proxy
    Embedded = 3,  // the carried packages prepared
    Failed = 4,
};

class TVorlumeInstallerSettings : public TObject {
public:
    // isUserAdmin answers whether the user belongs to the Administrators
    // group; unset, the system is asked.
    explicit TVorlumeInstallerSettings(int32_t category, const std::function<bool()>& isUserAdmin = nullptr);
    ~TVorlumeInstallerSettings() override;
    TVorlumeInstallerSettings(const TVorlumeInstallerSettings&) = delete;
    TVorlumeInstallerSettings& operator=(const TVorlumeInstallerSettings&) = delete;

    // Takes over the settings of an earlier installation: the registry of both
    // scopes (the current user's wins), then "install.dat" in the directory it
    // names. Raises on failure, keeping what was read before.
    void Load();
    // Appends the option names of "InstallOptions_<category>" of both scopes.
    void LoadInstallOptions();
    // Takes over the system's proxy when one is configured; never raises.
    void DetectProxy();
    // Prepare a new updater: online (state 1, or 2 through the proxy) with
    // the update server at serverUrl, or over the carried packages (state 3);
    // state 4 with the failure's message in ErrorText. Never raise.
    void TestConnection(const std::string& serverUrl = BuildSettings::UpdateServerUrl);
    void PrepareOffline();
    // Writes the registry values and "install.dat"; false after a failure,
    // which is reported through progress when progress and language are set.
    // With a journal, every key, value, folder and file is recorded there
    // before it is written.
    bool Save(const TInstallProgressEvent& progress, TInstallerLanguage* language,
              TUndoJournal* journal = nullptr);
    // Start-menu entries, file types, URL protocol and uninstall entry of the
    // installed product; what lands in the start menu is added to the
    // updater's additional files. Raises nothing: what could not be created
    // is a line through progress (when set), and recorded nowhere. With a
    // journal, every change is recorded there first.
    void RegisterShellIntegration(TInstallerLanguage* language, TUndoJournal* journal = nullptr,
                                  const TInstallProgressEvent& progress = nullptr);

    // Base folders for the proposed installation directory, each with a
    // trailing delimiter, or empty.
    std::string AppDataFolder() const;
    std::string ProgramFilesFolder() const;

    std::string InstallTypeValueName() const;
    std::string InstallPathValueName() const;
    std::string UninstallKeyName() const;

    uint8_t LanguageId = 0;
    bool NoAdminRights = false;
    bool PerUser = false;
    std::string ProxyServer;
    int32_t ProxyPort = 3128;
    std::string ProxyUser;
    std::string ProxyPassword;  // in clear text in memory only
    bool UseProxy = false;
    TConnectionState ConnectionState = TConnectionState::None;
    int32_t Category = 0;
    std::unique_ptr<TVorlumeUpdater> Updater;
    std::string InstallPath;  // with a trailing delimiter once set
    std::string ErrorText;
    bool CreateStartMenu = true;
    bool LinkSTLFiles = true;
    std::vector<std::string> InstallOptions;

private:
    void PrepareUpdater(bool embedded, const std::string& serverUrl);
};
