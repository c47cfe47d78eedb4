// The uninstaller's window: it finds the installation from "install.dat" and
// "installstate.dat" of its directory, explains what Uninstall does, and
// shows each step of the removal as a line and the outcome at the end.
#pragma once

#include "gui/Bevel.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/FormLayout.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/PaintBox.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "settings/Installer_InstallRecord.h"

#include <functional>
#include <memory>
#include <string>

class TInstallerLanguage;
class TInstallerLanguageHandler;
class TPNGWrapper;

class TUninstallerForm : public TForm {
public:
    TUninstallerForm();
    ~TUninstallerForm() override;
    const char* ClassName() const override { return "TUninstallerForm"; }
    static const TFormBindings& Bindings();

    // The installation directory the next form works on (the program's own
    // directory, or the one its temporary copy was started for).
    static std::string Directory;

    TPanel* Panel_Header = nullptr;
    TPaintBox* PaintBox = nullptr;
    TBevel* Bevel_Header = nullptr;
    TLabel* Label_Header = nullptr;
    TLabel* Label_Explanation = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TListBox* ListBox = nullptr;
    TButton* Button_Uninstall = nullptr;
    TButton* Button_Cancel = nullptr;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void PaintBoxPaint(TObject* Sender);
    void Button_UninstallClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);

    // Whether the user may change an all-users installation.
    std::function<bool()> IsAdmin;
    bool Busy() const { return FBusy; }
    bool Finished() const { return FFinished; }
    TInstallerLanguage* Language() const { return FLanguage; }

private:
    std::string Text(const std::string& key) const;
    void Line(int percent, const std::string& text);
    void Uninstall();
    void FormCloseQuery(TObject* sender, TCloseAction& action);

    TInstallRecord FRecord;
    bool FRecordRead = false;
    std::unique_ptr<TInstallerLanguageHandler> FLanguageHandler;
    TInstallerLanguage* FLanguage = nullptr;
    std::unique_ptr<TPNGWrapper> FHeaderImage;
    bool FBusy = false;            // a removal is running
    bool FCloseRequested = false;  // closed during the removal: closes at its end
    bool FFinished = false;        // everything is removed
};
