#include "shell/Installer_ShellIntegration.h"

#include "BuildSettings.h"
#include "packages/Unit_UndoJournal.h"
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
          Handler(integration.PerUser) {
        Handler.Journal = integration.Journal;
    }

    void Run() {
        const std::string product = CategoryText("VORLUME_NAME", "vorlume");
        if (S.CreateStartMenu) {
            try {
                StartMenu(product);
            } catch (const std::exception& e) {
                // The start menu is optional; the registrations still follow.
                Report(std::string("Start menu entries could not be created: ") + e.what());
            }
        }
        try {
            Registrations(product);
        } catch (const std::exception& e) {
            // A failed registration leaves the installed files usable.
            Report(std::string("File types and the uninstall entry could not be registered: ") + e.what());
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
    void Report(const std::string& line) const {
        if (S.Report) S.Report(line);
    }

    // Creates one start-menu file; a failure is reported, and only a file that
    // exists is recorded.
    template <typename TCreate>
    void StartMenuFile(const std::string& path, TCreate create) {
        try {
            create();
        } catch (const std::exception& e) {
            Report("Shortcut \"" + path + "\" could not be created: " + e.what());
            return;
        }
        if (FileExists(path)) Add(path);
        else Report("Shortcut \"" + path + "\" could not be created");
    }

    // One folder level below a start-menu folder; true when it exists
    // afterwards, and then recorded. Without a base there is no folder.
    bool CreateFolder(const std::string& base, const std::string& folder) const {
        if (base.empty()) return false;
        if (S.Journal) S.Journal->CreateDirectory(folder);
        else CreateDirUTF8(folder);
        if (!DirectoryExists(folder)) {
            Report("Start menu folder \"" + folder + "\" could not be created");
            return false;
        }
        Add(folder);
        return true;
    }

    // The link name from a text with the product name as its argument; a
    // malformed text is reported under its key and gives no name.
    bool LinkName(const std::string& key, const std::string& product, std::string& name) const {
        try {
            name = Format(Text(key), {product});
            return true;
        } catch (const EConvertError& e) {
            Report(key + ": " + e.Message);
            return false;
        }
    }

    void Shortcut(const std::string& folder, const std::string& name, const char* program) {
        const std::string link = folder + "\\" + name;
        StartMenuFile(link, [&] { Handler.CreateShortcut(Dir + program, link, ""); });
    }

    void StartMenu(const std::string& product) {
        const std::string folderName = CategoryText("STARTMENU_DIRECTORY", "vorlume");
        // Without a base folder the shortcuts would land relative to the
        // working directory: that folder's shortcuts are left out.
        const std::string userBase = Handler.GetProgramsDir();
        const std::string linkBase = S.PerUser ? userBase : Handler.GetCommonProgramsDir();
        const std::string userFolder = userBase + folderName;
        const std::string linkFolder = linkBase + folderName;
        bool userReady = !S.PerUser && CreateFolder(userBase, userFolder);
        const bool linkReady = CreateFolder(linkBase, linkFolder);
        if (S.PerUser) userReady = linkReady;  // one folder for all four
        std::string name;
        if (linkReady) Shortcut(linkFolder, product + ".lnk", kApplication);
        if (userReady) {
            if (LinkName("UNINSTALL_LINKNAME", product, name)) Shortcut(userFolder, name, kUninstaller);
            if (LinkName("UPDATER_LINKNAME", product, name)) Shortcut(userFolder, name, kUpdater);
        }
        if (!linkReady) return;
        const std::string webLink = linkFolder + "\\" + Text("WEBPAGE_LINKNAME");
        StartMenuFile(webLink, [&] {
            Handler.CreateInternetShortcut(
                webLink, std::string(BuildSettings::ProductWebSiteUrl) + "/?lang=" + IntToStr(S.LanguageId),
                Dir + kApplication);
        });
    }

    void Registrations(const std::string& product) {
        const std::string exe = Dir + kApplication;
        Handler.RegisterFileType("tarnproject", Text("FILEDESCRIPTION_TARNPROJECT"), exe, kContentType);
        Handler.RegisterFileType("netproject", Text("FILEDESCRIPTION_NETPROJECT"), exe, kContentType);
        Handler.RegisterUninstall(S.UninstallKeyName, product, Dir + kUninstaller, exe,
                                  {S.ProductVersion, Dir, S.EstimatedSizeKiB});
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
