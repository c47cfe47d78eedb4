#include "gui/Dialogs.h"

#include "gui/Application.h"
#include "gui/Control.h"
#include "gui/GuiWin.h"
#include "platform/Exceptions.h"

#include <shobjidl.h>

#include <cstdio>

namespace {
std::string HResultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}
}  // namespace

bool TSelectDirectoryDialog::Execute() {
    TComPtr<IFileOpenDialog> dialog;
    const HRESULT created = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IFileOpenDialog, dialog.put_void());
    if (FAILED(created)) throw Exception("The directory dialog cannot be opened (" + HResultText(created) + ")");
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM;
    if (Options & ofCreatePrompt) options |= FOS_CREATEPROMPT;
    if (Options & ofShareAware) options |= FOS_SHAREAWARE;
    dialog->SetOptions(options);
    if (!Title.empty()) dialog->SetTitle(Wide(Title).c_str());
    if (!InitialDir.empty()) {
        TComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(Wide(InitialDir).c_str(), nullptr, IID_IShellItem, folder.put_void())))
            dialog->SetFolder(folder.get());
    }
    if (dialog->Show(GetActiveWindow()) != S_OK) return false;
    TComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.put()))) return false;
    unique_cotaskmem_ptr<wchar_t> path;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, path.put()))) return false;
    FileName = Narrow(path.get());
    return true;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const TControl* owner) {
    UINT flags = MB_TASKMODAL;
    switch (type) {
    case TMsgDlgType::mtInformation: flags |= MB_ICONINFORMATION; break;
    case TMsgDlgType::mtWarning: flags |= MB_ICONWARNING; break;
    case TMsgDlgType::mtError: flags |= MB_ICONERROR; break;
    case TMsgDlgType::mtConfirmation: flags |= MB_ICONQUESTION; break;
    }
    switch (buttons) {
    case TMsgDlgButtons::mbOK: flags |= MB_OK; break;
    case TMsgDlgButtons::mbOKCancel: flags |= MB_OKCANCEL; break;
    case TMsgDlgButtons::mbYesNo: flags |= MB_YESNO; break;
    }
    const TApplication* application = CurrentApplication();
    const std::wstring title = Wide(application ? application->Title : std::string());
    HWND window = owner ? static_cast<HWND>(owner->Handle()) : GetActiveWindow();
    switch (MessageBoxW(window, Wide(text).c_str(), title.c_str(), flags)) {
    case IDOK: return TModalResult::mrOk;
    case IDCANCEL: return TModalResult::mrCancel;
    case IDYES: return TModalResult::mrYes;
    case IDNO: return TModalResult::mrNo;
    default: return TModalResult::mrNone;
    }
}
