#include "shell/Installer_Functions.h"

#include "packages/Unit_UndoJournal.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/ShellFolders.h"
#include "platform/ShellLink.h"
#include "foundation/Unit_PortableRegistry.h"
#include "foundation/Unit_UniCode.h"

namespace {
const char* const kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The open command and the icon of a program identifier or protocol key.
void WriteCommandAndIcon(TPortableRegistry& reg, const std::string& key, const std::string& command,
                         const std::string& exePath) {
    if (reg.OpenKey(key + "\\shell\\open\\command\\", true)) {
        reg.WriteUnicodeString("", command);
        reg.CloseKey();
    }
    if (reg.OpenKey(key + "\\DefaultIcon", true)) {
        reg.WriteUnicodeString("", Quoted(exePath) + ",0");
        reg.CloseKey();
    }
}
}  // namespace

std::string ExtractFilePath(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathDelimiter(path[i - 1]) || path[i - 1] == ':') return path.substr(0, i);
    return "";
}

std::string TInstallerHandler::GetSpecialFolder(int32_t csidl) { return ::GetSpecialFolder(csidl); }

std::string TInstallerHandler::GetShellFolder(int32_t csidl, const std::string& valueName) {
    return ::GetShellFolder(csidl, valueName);
}

std::string TInstallerHandler::GetProgramsDir() {
    return FolderWithDelimiter(GetShellFolder(csidlPrograms, "Programs"));
}

std::string TInstallerHandler::GetCommonProgramsDir() {
    return FolderWithDelimiter(GetShellFolder(csidlCommonPrograms, "Common Programs"));
}

void TInstallerHandler::RegisterFileType(const std::string& extension, const std::string& description,
                                         const std::string& exePath, const std::string& contentType) {
    const std::string programId = "vorlume." + extension;
    const std::string programKey = "\\Software\\Classes\\" + programId;
    TPortableRegistry reg;
    reg.Observer = Journal;
    reg.SetRootKey(PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine);
    if (reg.OpenKey(programKey, true)) {
        reg.WriteUnicodeString("", description);
        reg.CloseKey();
    }
    WriteCommandAndIcon(reg, programKey, Quoted(exePath) + " " + Quoted("%1"), exePath);
    if (reg.OpenKey("\\Software\\Classes\\." + extension, true)) {
        reg.WriteString("", programId);
        if (!contentType.empty()) reg.WriteString("Content Type", contentType);
        reg.CloseKey();
    }
}

void TInstallerHandler::RegisterProtocol(const std::string& protocol, const std::string& description,
                                         const std::string& exePath) {
    const std::string key = "\\Software\\Classes\\" + protocol;
    TPortableRegistry reg;
    reg.Observer = Journal;
    reg.SetRootKey(PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine);
    if (reg.OpenKey(key, true)) {
        reg.WriteUnicodeString("", "URL:" + description);
        reg.WriteString("URL Protocol", "");
        reg.CloseKey();
    }
    WriteCommandAndIcon(reg, key, Quoted(exePath) + " " + Quoted("/uri:%l"), exePath);
}

void TInstallerHandler::CreateShortcut(const std::string& target, const std::string& linkFile,
                                       const std::string& arguments) {
    if (Journal) Journal->BeforeWriteFile(linkFile);
    SaveShellLink(linkFile, target, ExtractFilePath(target), arguments);
}

void TInstallerHandler::CreateInternetShortcut(const std::string& fileName, const std::string& url,
                                               const std::string& iconPath) {
    const std::string text = "\xEF\xBB\xBF\r\n[InternetShortcut]\r\nURL=" + url +
                             "\r\nIconIndex=0\r\nIconFile=" + iconPath + "\r\n";
    if (Journal) Journal->BeforeWriteFile(fileName);
    TUniCodeFileStream file(fileName, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TInstallerHandler::RegisterUninstall(const std::string& keyName, const std::string& displayName,
                                          const std::string& uninstallerPath, const std::string& iconPath,
                                          const TUninstallDetails& details) {
    if (PerUser) return;
    TPortableRegistry reg;
    reg.Observer = Journal;
    reg.SetRootKey(TRootKey::LocalMachine);
    if (!reg.OpenKey(kUninstallKey + keyName, true)) return;
    reg.WriteUnicodeString("DisplayIcon", iconPath);
    reg.WriteUnicodeString("DisplayName", displayName);
    reg.WriteUnicodeString("Publisher", "vorlume GmbH");
    reg.WriteUnicodeString("UninstallString", Quoted(uninstallerPath));
    reg.WriteUnicodeString("DisplayVersion", details.DisplayVersion);
    reg.WriteUnicodeString("InstallLocation", details.InstallLocation);
    try {
        reg.WriteInteger("EstimatedSize", static_cast<int32_t>(details.EstimatedSizeKiB));
        reg.WriteInteger("NoModify", 1);
        reg.WriteInteger("NoRepair", 1);
    } catch (const ERegistryException&) {
        // Only what the list shows; the entry works without them.
    }
    reg.CloseKey();
}
