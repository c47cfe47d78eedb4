// The directory-selection dialog and the message box.
#pragma once

#include <cstdint>
#include <string>

enum TOpenOption : uint32_t {
    ofCreatePrompt = 1,  // offer to create a directory that does not exist
    ofShareAware = 2,    // ignore sharing violations
};
using TOpenOptions = uint32_t;

class TSelectDirectoryDialog {
public:
    std::string Title;
    std::string InitialDir;
    TOpenOptions Options = 0;
    // The chosen directory after Execute returned true.
    std::string FileName;

    // Shows the dialog modally; false when the user cancels. Raises when the
    // dialog cannot be created.
    bool Execute();
};

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo };
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

class TControl;

// A modal message box owned by the given window, else by the active window,
// titled with the application's title.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        const TControl* owner = nullptr);
