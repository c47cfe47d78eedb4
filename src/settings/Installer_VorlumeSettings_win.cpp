#include "settings/Installer_VorlumeSettings.h"

#include "BuildSettings.h"
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "platform/Text.h"
#include "settings/Installer_Language.h"
#include "settings/Installer_PasswordCipher.h"
#include "settings/Installer_SystemProxy.h"
#include "foundation/Unit_UniCode.h"
#include "shell/Installer_ShellIntegration.h"

namespace {
constexpr const char* kSettingsKey = "Software\\Vorlume";
constexpr const char* kSettingsFile = "install.dat";

bool IsAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Bytes of a file, 0 when it cannot be opened.
int64_t FileSizeOf(const std::string& path) {
    try {
        return TUniCodeFileStream(path, fmOpenRead | fmShareDenyNone).GetSize();
    } catch (const std::exception&) {
        return 0;
    }
}

// The size of what an installation put into its directory, in KiB rounded
// up: the packages' files and the other files there (language.dat, ...).
uint32_t InstalledSizeKiB(const std::string& dir, const TVorlumeUpdater& updater) {
    int64_t bytes = 0;
    for (const auto& package : updater.Packages)
        for (const std::string& file : package->InstalledFiles) bytes += FileSizeOf(dir + file);
    for (const std::string& file : updater.AdditionalFiles)
        if (file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0) bytes += FileSizeOf(file);
    return static_cast<uint32_t>((bytes + 1023) / 1024);
}

// The language number the installed product reads.
int32_t ProductLanguageNumber(uint8_t languageId) {
    if (languageId == 0) return 2;
    if (languageId == 1) return 1;
    return languageId + 1;
}
}  // namespace

TVorlumeInstallerSettings::TVorlumeInstallerSettings(int32_t category, const std::function<bool()>& isUserAdmin)
    : Category(category) {
    try {
        NoAdminRights = !(isUserAdmin ? isUserAdmin() : IsUserAdmin());
    } catch (...) {
        NoAdminRights = false;
    }
}

TVorlumeInstallerSettings::~TVorlumeInstallerSettings() = default;

std::string TVorlumeInstallerSettings::InstallTypeValueName() const { return "Install_Type_" + IntToStr(Category); }
std::string TVorlumeInstallerSettings::InstallPathValueName() const { return "Install_Path_" + IntToStr(Category); }
std::string TVorlumeInstallerSettings::UninstallKeyName() const { return "vorlume_" + IntToStr(Category); }

void TVorlumeInstallerSettings::Load() {
    std::string dir;
    {
        TRegistry reg;
        for (TRootKey root : {TRootKey::LocalMachine, TRootKey::CurrentUser}) {
            reg.SetRootKey(root);
            if (!reg.OpenKeyReadOnly(kSettingsKey)) continue;
            if (reg.ValueExists(InstallTypeValueName())) PerUser = reg.ReadInteger(InstallTypeValueName()) != 0;
            if (reg.ValueExists(InstallPathValueName())) dir = reg.ReadString(InstallPathValueName());
            reg.CloseKey();
        }
    }
    if (dir.empty()) return;
    InstallPath = IncludeTrailingPathDelimiter(dir);

    // Read access without sharing: nobody changes or reads the file meanwhile.
    TUniCodeFileStream stream(InstallPath + kSettingsFile, fmOpenRead);
    TXMLFile document(stream, stream.GetSize(), false, true);
    TXMLNode& root = *document.Root();
    auto text = [&root](const char* name, auto apply) {
        if (TXMLNode* node = root.FindChild(name, false)) apply(node->Value);
    };
    auto flag = [&text](const char* name, bool& field) {
        text(name, [&field](const std::string& value) { field = DecimalToInt(value) != 0; });
    };
    text("language", [this](const std::string& v) { LanguageId = static_cast<uint8_t>(DecimalToInt(v) & 0xFF); });
    flag("type", PerUser);
    text("proxyserver", [this](const std::string& v) { ProxyServer = v; });
    text("proxyuser", [this](const std::string& v) { ProxyUser = v; });
    text("proxypassword", [this](const std::string& v) {
        try {
            ProxyPassword = v.empty() ? "" : PasswordCipher::Decode(v, BuildSettings::SettingsFilePassPhrase);
        } catch (const EConvertError&) {
            ProxyPassword.clear();
        }
    });
    text("proxyport", [this](const std::string& v) { ProxyPort = DecimalToInt(v); });
    flag("useproxy", UseProxy);
    flag("createstartmenu", CreateStartMenu);
    flag("linkstlfiles", LinkSTLFiles);
}

void TVorlumeInstallerSettings::LoadInstallOptions() {
    const std::string name = "InstallOptions_" + IntToStr(Category);
    std::string text;
    {
        TRegistry reg;
        for (TRootKey root : {TRootKey::LocalMachine, TRootKey::CurrentUser}) {
            reg.SetRootKey(root);
            if (!reg.OpenKeyReadOnly(kSettingsKey)) continue;
            if (reg.ValueExists(name)) text += reg.ReadString(name) + ",";
            reg.CloseKey();
        }
    }
    std::string token;
    for (char c : text) {
        if (IsAsciiAlphanumeric(c)) {
            token += c;
        } else if (c == ',') {
            if (!token.empty()) InstallOptions.push_back(token);
            token.clear();
        }
    }
}

void TVorlumeInstallerSettings::DetectProxy() {
    try {
        std::string server;
        int32_t port = 0;
        bool enabled = false;
        if (GetSystemProxy(server, port, enabled)) {
            ProxyServer = server;
            ProxyPort = port;
            UseProxy = enabled;
        }
    } catch (...) {
        // The fields stay as they were.
    }
}

void TVorlumeInstallerSettings::PrepareUpdater(bool embedded, const std::string& serverUrl) {
    Updater.reset();
    ErrorText.clear();
    try {
        if (embedded)
            Updater = std::make_unique<TVorlumeUpdater>(Category, true, "", 80, "", "", true);
        else if (UseProxy)
            Updater = std::make_unique<TVorlumeUpdater>(Category, true, ProxyServer, ProxyPort, ProxyUser,
                                                        ProxyPassword, false, serverUrl);
        else
            Updater = std::make_unique<TVorlumeUpdater>(Category, true, "", ProxyPort, "", "", false, serverUrl);
        for (const std::string& option : InstallOptions) Updater->AddOption(option);
        Updater->LoadPackageList();
        if (!embedded) Updater->QueryServer(0);
        ConnectionState = embedded   ? TConnectionState::Embedded
                          : UseProxy ? TConnectionState::Proxy
                                     : TConnectionState::Direct;
    } catch (const std::exception& e) {
        ConnectionState = TConnectionState::Failed;
        ErrorText = e.what();
        Updater.reset();
    }
}

void TVorlumeInstallerSettings::TestConnection(const std::string& serverUrl) { PrepareUpdater(false, serverUrl); }

void TVorlumeInstallerSettings::PrepareOffline() { PrepareUpdater(true, BuildSettings::UpdateServerUrl); }

bool TVorlumeInstallerSettings::Save(const TInstallProgressEvent& progress, TInstallerLanguage* language,
                                     TUndoJournal* journal) {
    const bool report = progress && language != nullptr;
    try {
        if (report) progress(100, language->GetString("INSTALLATION_SAVESETTINGS"));

        TRegistry reg;
        reg.Observer = journal;
        reg.SetRootKey(PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine);
        if (reg.OpenKey(kSettingsKey, true)) {
            reg.WriteInteger(InstallTypeValueName(), PerUser ? 1 : 0);
            reg.WriteString(InstallPathValueName(), InstallPath);
            reg.WriteInteger("UseProxy", UseProxy ? 1 : 0);
            reg.WriteString("ProxyServer", ProxyServer);
            reg.WriteInteger("ProxyPort", ProxyPort);
            reg.WriteInteger("ProxyAuth", ProxyUser.empty() ? 0 : 1);
            reg.WriteString("ProxyUsername", ProxyUser);
            reg.WriteString("ProxyPassword", PasswordCipher::Encode(ProxyPassword, BuildSettings::SettingsPassPhrase));
            reg.CloseKey();
        }
        reg.SetRootKey(TRootKey::CurrentUser);
        if (reg.OpenKey(kSettingsKey, true)) {
            reg.WriteInteger("Language", ProductLanguageNumber(LanguageId));
            reg.WriteInteger("CheckForSTLLink", 0);
            reg.CloseKey();
        }

        TXMLFile document(true);
        TXMLNode& root = *document.Root();
        root.SetInteger("category", Category);
        root.SetInteger("language", LanguageId);
        root.SetInteger("type", PerUser ? 1 : 0);
        root.SetString("proxyserver", ProxyServer, false);
        root.SetInteger("proxyport", ProxyPort);
        root.SetString("proxyuser", ProxyUser, false);
        root.SetString("proxypassword", PasswordCipher::Encode(ProxyPassword, BuildSettings::SettingsFilePassPhrase), false);
        root.SetInteger("useproxy", UseProxy ? 1 : 0);
        root.SetInteger("createstartmenu", CreateStartMenu ? 1 : 0);
        root.SetInteger("linkstlfiles", LinkSTLFiles ? 1 : 0);
        if (journal) {
            journal->ForceDirectories(InstallPath);
            journal->BeforeWriteFile(InstallPath + kSettingsFile);
        } else {
            ForceDirectoriesUTF8(InstallPath);
        }
        document.SaveToFile(InstallPath + kSettingsFile, true);
        return true;
    } catch (const std::exception& e) {
        if (report) progress(100, e.what());
        return false;
    }
}

void TVorlumeInstallerSettings::RegisterShellIntegration(TInstallerLanguage* language, TUndoJournal* journal,
                                                         const TInstallProgressEvent& progress) {
    TShellIntegration integration;
    integration.InstallPath = InstallPath;
    integration.Category = Category;
    integration.UninstallKeyName = UninstallKeyName();
    integration.PerUser = PerUser;
    integration.CreateStartMenu = CreateStartMenu;
    integration.LinkSTLFiles = LinkSTLFiles;
    integration.LanguageId = LanguageId;
    integration.ProductVersion = BuildSettings::ProductVersion;
    if (Updater) integration.EstimatedSizeKiB = InstalledSizeKiB(IncludeTrailingPathDelimiter(InstallPath), *Updater);
    if (language != nullptr)
        integration.GetString = [language](const std::string& key) { return language->GetString(key); };
    // What the start menu receives is recorded in the install state.
    if (Updater)
        integration.AddFile = [this](const std::string& path) { Updater->AddAdditionalFile(path); };
    integration.Journal = journal;
    if (progress) integration.Report = [progress](const std::string& line) { progress(100, line); };
    RunShellIntegration(integration);
}

std::string TVorlumeInstallerSettings::AppDataFolder() const {
    return FolderWithDelimiter(GetShellFolder(csidlAppData, "AppData"));
}

std::string TVorlumeInstallerSettings::ProgramFilesFolder() const {
    return FolderWithDelimiter(GetFolderPath(csidlProgramFiles));
}
