#include "shell/Installer_ShellIntegration.h"

#include "BuildSettings.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "foundation/Unit_UniCode.h"
#include "shell/Installer_Functions.h"

namespace {
const char* const kApplication = "vorlume.exe";
const char* const kUninstaller = "vorlumeUninstaller.exe";
const char* const kUpdater = "vorlumeUpdater.exe";
const char* const kContentType = "application/vorlume";

class TShellLayout {
public:
    explicit TShellLayout(const TShellIntegration& integration)
        : S(integration), Dir(IncludeTrailingPathDelimiter(integration.InstallPath)),
          Handler(integration.PerUser) {}

    void Run() {
        const std::string product = CategoryText("VORLUME_NAME", "vorlume");
        if (S.CreateStartMenu) {
            try {
                StartMenu(product);
            } catch (...) {
                // The start menu is optional; the registrations still follow.
            }
        }
        try {
            Registrations(product);
        } catch (...) {
            // A failed registration leaves the installed files usable.
        }
    }

private:
    std::string Text(const std::string& key) const { return S.GetString ? S.GetString(key) : ""; }

    // The text for this category, else the general text, else the fallback.
    std::string CategoryText(const std::string& key, const std::string& fallback) const {
        std::string text = Text(key + "_" + IntToStr(S.Category));
        if (text.empty()) text = Text(key);
        return text.empty() ? fallback : text;
    }

    void Add(const std::string& path) const {
        if (S.AddFile) S.AddFile(path);
    }

    // One folder level below an existing start-menu folder.
    void CreateFolder(const std::string& folder) const {
        if (!CreateDirUTF8(folder) && !DirectoryExists(folder))
            throw EFCreateError("Unable to create directory \"" + folder + "\"");
        Add(folder);
    }

    void Shortcut(const std::string& folder, const std::string& name, const char* program) {
        const std::string link = folder + "\\" + name;
        Handler.CreateShortcut(Dir + program, link, "");
        Add(link);
    }

    void StartMenu(const std::string& product) {
        const std::string folderName = CategoryText("STARTMENU_DIRECTORY", "vorlume");
        const std::string userBase = Handler.GetProgramsDir();
        const std::string linkBase = S.PerUser ? userBase : Handler.GetCommonProgramsDir();
        // Without the start menu's own folder the shortcuts would land relative
        // to the working directory.
        if (userBase.empty() || linkBase.empty()) return;
        const std::string userFolder = userBase + folderName;
        const std::string linkFolder = linkBase + folderName;
        if (!S.PerUser) CreateFolder(userFolder);
        CreateFolder(linkFolder);
        Shortcut(linkFolder, product + ".lnk", kApplication);
        Shortcut(userFolder, Format(Text("UNINSTALL_LINKNAME"), {product}), kUninstaller);
        Shortcut(userFolder, Format(Text("UPDATER_LINKNAME"), {product}), kUpdater);
        const std::string webLink = linkFolder + "\\" + Text("WEBPAGE_LINKNAME");
        Handler.CreateInternetShortcut(
            webLink, std::string(BuildSettings::ProductWebSiteUrl) + "/?lang=" + IntToStr(S.LanguageId),
            Dir + kApplication);
        Add(webLink);
    }

    void Registrations(const std::string& product) {
        const std::string exe = Dir + kApplication;
        Handler.RegisterFileType("tarnproject", Text("FILEDESCRIPTION_TARNPROJECT"), exe, kContentType);
        Handler.RegisterFileType("netproject", Text("FILEDESCRIPTION_NETPROJECT"), exe, kContentType);
        Handler.RegisterUninstall(S.UninstallKeyName, product, Dir + kUninstaller, exe);
        if (S.LinkSTLFiles) Handler.RegisterFileType("stl", Text("FILEDESCRIPTION_STL"), exe, kContentType);
        Handler.RegisterProtocol("vorlume", Text("VORLUME_PROTOCOL"), exe);
    }

    const TShellIntegration& S;
    const std::string Dir;
    TInstallerHandler Handler;
};
}  // namespace

void RunShellIntegration(const TShellIntegration& integration) {
    try {
        TShellLayout(integration).Run();
    } catch (...) {
        // Nothing of the shell integration stops an installation.
    }
}
