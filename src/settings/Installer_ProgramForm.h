// What the windows of the programs installed beside the application share:
// the wizard's header image, the installation read from "install.dat" and
// "installstate.dat" of their directory, the texts of the language chosen at
// installation (from "language.dat" there, else built-in English), progress
// lines, and a run that a close waits for.
#pragma once

#include "gui/Bevel.h"
#include "gui/Form.h"
#include "gui/FormLayout.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/PaintBox.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "settings/Installer_InstallRecord.h"

#include <memory>
#include <string>

class TInstallerLanguage;
class TInstallerLanguageHandler;
class TPNGWrapper;

class TInstalledProgramForm : public TForm {
public:
    ~TInstalledProgramForm() override;

    bool Busy() const { return FBusy; }
    TInstallerLanguage* Language() const { return FLanguage; }

    // The header, the explanation, the progress bar and the list, which
    // every layout of these windows has.
    TPanel* Panel_Header = nullptr;
    TPaintBox* PaintBox = nullptr;
    TBevel* Bevel_Header = nullptr;
    TLabel* Label_Header = nullptr;
    TLabel* Label_Explanation = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TListBox* ListBox = nullptr;
    void PaintBoxPaint(TObject* Sender);

protected:
    TInstalledProgramForm();
    // The bindings of the shared controls and handlers, for the derived form's table.
    static TFormBindings SharedBindings();

    // Header image, record and language of directory, and the window's
    // title; true when the record could be read, else the error line
    // (errorKey formatted with the reason) is shown.
    bool Prepare(const std::string& directory, const std::string& titleKey, const std::string& explanationKey,
                 const std::string& errorKey);
    std::string Text(const std::string& key) const;
    // Progress bar and list line (unless empty), then the pending messages.
    void Line(int percent, const std::string& text);
    // Runs work with the form busy; a close asked for meanwhile follows at its end.
    template <class F>
    void Guarded(F work) {
        FBusy = true;
        work();
        FBusy = false;
        if (FCloseRequested) Close();
    }

    TInstallationRecord FRecord;

private:
    void CloseQuery(TObject* sender, TCloseAction& action);

    std::unique_ptr<TInstallerLanguageHandler> FLanguageHandler;
    TInstallerLanguage* FLanguage = nullptr;
    std::unique_ptr<TPNGWrapper> FHeaderImage;
    bool FBusy = false;
    bool FCloseRequested = false;
};
