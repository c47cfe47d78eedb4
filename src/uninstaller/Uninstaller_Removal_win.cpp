#include "uninstaller/Uninstaller_Removal.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "shell/Installer_Functions.h"

#include <algorithm>
#include <set>

namespace {
const char kClasses[] = "\\Software\\Classes\\";
const char kSettingsKey[] = "\\Software\\Vorlume";
const char kUninstallKeys[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const kFileTypes[] = {"tarnproject", "netproject", "stl"};
const char* const kSharedRootValues[] = {"UseProxy", "ProxyServer", "ProxyPort", "ProxyAuth", "ProxyUsername",
                                         "ProxyPassword"};
const char* const kSharedUserValues[] = {"Language", "CheckForSTLLink"};
const char* const kOwnFiles[] = {"install.dat", "installstate.dat", "language.dat", "custom.dat"};

bool SameText(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The folder of a path, without its last delimiter; empty at the top.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

size_t Depth(const std::string& path) { return std::count_if(path.begin(), path.end(), IsPathDelimiter); }

// Removes each folder that is empty, deepest first.
void RemoveEmptyFolders(std::vector<std::string> folders) {
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    for (const std::string& folder : folders) RemoveEmptyDirectory(folder);
}

// The key's default value (the UTF-16 interface, as written), or "".
std::string DefaultValueOf(TRegistry& reg, const std::string& key) {
    if (!reg.OpenKeyReadOnly(key)) return "";
    std::string value;
    if (reg.GetDataType("") == TRegDataType::rdString) value = reg.ReadUnicodeString("");
    reg.CloseKey();
    return value;
}

void DeleteKeyOrRaise(TRegistry& reg, const std::string& key) {
    if (reg.DeleteKey(key)) return;
    if (reg.OpenKeyReadOnly(key)) {
        reg.CloseKey();
        throw Exception("The registry key \"" + key + "\" cannot be removed");
    }
}

void DeleteValueOrRaise(TRegistry& reg, const std::string& name) {
    if (reg.ValueExists(name) && !reg.DeleteValue(name))
        throw Exception("The registry value \"" + name + "\" cannot be removed");
}

// Removes the key when nothing is left in it.
void DeleteKeyWhenEmpty(TRegistry& reg, const std::string& key) {
    if (!reg.OpenKeyReadOnly(key)) return;
    const bool empty = reg.KeyIsEmpty();
    reg.CloseKey();
    if (empty) DeleteKeyOrRaise(reg, key);
}

bool InsideFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && SameText(path.substr(0, folder.size()), folder);
}
}  // namespace

void TUninstallation::RemoveMenuEntries() {
    // Only what lies in one of the start menus is taken from this list.
    TInstallerHandler handler(FRecord.PerUser);
    const std::string programs = handler.GetProgramsDir();
    const std::string commonPrograms = FRecord.PerUser ? std::string() : handler.GetCommonProgramsDir();
    std::vector<std::string> folders;
    for (const std::string& entry : FRecord.AdditionalFiles) {
        if (!InsideFolder(entry, programs) && !InsideFolder(entry, commonPrograms)) continue;
        if (EndsWith(entry, ".lnk") || EndsWith(entry, ".url"))
            RemoveFile(entry);
        else
            folders.push_back(entry);
    }
    RemoveEmptyFolders(folders);
}

void TUninstallation::Unregister() {
    for (const char* extension : kFileTypes) RemoveFileType(extension);
    RemoveProtocol();
    if (FRecord.PerUser) {
        // A fresh profile has no classes key of its own until the installation
        // made one: when nothing else is in it, it goes as well.
        TRegistry reg;
        reg.SetRootKey(TRootKey::CurrentUser);
        DeleteKeyWhenEmpty(reg, "\\Software\\Classes");
    }
    RemoveUninstallEntry();
    RemoveSettings();
}

void TUninstallation::RemoveFileType(const std::string& extension) {
    TRegistry reg;
    reg.SetRootKey(FRecord.PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine);
    const std::string programId = "vorlume." + extension;
    const std::string command = Quoted(FRecord.Directory + "vorlume.exe") + " \"%1\"";
    if (!SameText(DefaultValueOf(reg, kClasses + programId + "\\shell\\open\\command"), command)) return;
    DeleteKeyOrRaise(reg, kClasses + programId);

    // The extension's key may hold what others put there: only our values go.
    const std::string extensionKey = kClasses + ("." + extension);
    if (!reg.OpenKey(extensionKey, false)) return;
    if (reg.GetDataType("") == TRegDataType::rdString && reg.ReadString("") == programId) {
        DeleteValueOrRaise(reg, "");
        if (reg.GetDataType("Content Type") == TRegDataType::rdString &&
            reg.ReadString("Content Type") == "application/vorlume")
            DeleteValueOrRaise(reg, "Content Type");
    }
    reg.CloseKey();
    DeleteKeyWhenEmpty(reg, extensionKey);
}

void TUninstallation::RemoveProtocol() {
    TRegistry reg;
    reg.SetRootKey(FRecord.PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine);
    const std::string command = Quoted(FRecord.Directory + "vorlume.exe") + " \"/uri:%l\"";
    if (SameText(DefaultValueOf(reg, std::string(kClasses) + "vorlume\\shell\\open\\command"), command))
        DeleteKeyOrRaise(reg, std::string(kClasses) + "vorlume");
}

void TUninstallation::RemoveUninstallEntry() {
    if (FRecord.PerUser) return;
    TRegistry reg;
    reg.SetRootKey(TRootKey::LocalMachine);
    const std::string key = kUninstallKeys + ("vorlume_" + IntToStr(FRecord.Category));
    if (!reg.OpenKeyReadOnly(key)) return;
    const std::string command = reg.GetDataType("UninstallString") == TRegDataType::rdString
                                    ? reg.ReadUnicodeString("UninstallString")
                                    : std::string();
    reg.CloseKey();
    if (SameText(command, Quoted(FRecord.Directory + "vorlumeUninstaller.exe"))) DeleteKeyOrRaise(reg, key);
}

void TUninstallation::RemoveSettings() {
    const TRootKey root = FRecord.PerUser ? TRootKey::CurrentUser : TRootKey::LocalMachine;
    const std::string category = IntToStr(FRecord.Category);
    TRegistry reg;
    reg.SetRootKey(root);
    if (reg.OpenKey(kSettingsKey, false)) {
        const std::string pathName = "Install_Path_" + category;
        const std::string recorded =
            reg.GetDataType(pathName) == TRegDataType::rdString ? reg.ReadString(pathName) : std::string();
        // A later installation of this category elsewhere keeps its values.
        if (!recorded.empty() && SameText(IncludeTrailingPathDelimiter(recorded), FRecord.Directory)) {
            DeleteValueOrRaise(reg, pathName);
            DeleteValueOrRaise(reg, "Install_Type_" + category);
        }
        reg.CloseKey();
    }

    // Another category still installed under either root keeps the shared values.
    for (TRootKey other : {TRootKey::LocalMachine, TRootKey::CurrentUser}) {
        reg.SetRootKey(other);
        if (!reg.OpenKeyReadOnly(kSettingsKey)) continue;
        for (const std::string& name : reg.GetValueNames())
            if (LowerCase(name).rfind("install_path_", 0) == 0) return;
        reg.CloseKey();
    }
    reg.SetRootKey(root);
    if (reg.OpenKey(kSettingsKey, false)) {
        for (const char* name : kSharedRootValues) DeleteValueOrRaise(reg, name);
        reg.CloseKey();
    }
    reg.SetRootKey(TRootKey::CurrentUser);
    if (reg.OpenKey(kSettingsKey, false)) {
        for (const char* name : kSharedUserValues) DeleteValueOrRaise(reg, name);
        reg.CloseKey();
    }
    for (TRootKey each : {root, TRootKey::CurrentUser}) {
        reg.SetRootKey(each);
        DeleteKeyWhenEmpty(reg, kSettingsKey);
    }
}

void TUninstallation::RemoveFiles() {
    std::set<std::string> folders{ParentOf(FRecord.Directory + "x")};
    for (const TInstalledPackage& package : FRecord.Packages) {
        for (const std::string& name : package.Files) {
            const std::string path = FRecord.PathOf(name);
            RemoveFile(path);
            for (std::string folder = ParentOf(path); folder.size() >= FRecord.Directory.size();
                 folder = ParentOf(folder))
                folders.insert(folder);
        }
    }
    for (const char* name : kOwnFiles) RemoveFile(FRecord.Directory + name);
    RemoveEmptyFolders({folders.begin(), folders.end()});
}
