// Windows side of the application object: common-controls start-up, the
// message loop and the exception message box.
#include "gui/Application.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

namespace {
TApplication* gApplication = nullptr;

// Keyboard navigation between controls, as in a dialog.
bool IsNavigationMessage(MSG& msg) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    return root && dynamic_cast<TForm*>(ControlFromHandle(root)) && IsDialogMessageW(root, &msg);
}
}  // namespace

TApplication* CurrentApplication() { return gApplication; }

void HandleException(const std::exception& error) {
    if (gApplication) {
        gApplication->ShowException(error);
        return;
    }
    MessageBoxW(GetActiveWindow(), Wide(error.what()).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

TApplication::TApplication() { gApplication = this; }

TApplication::~TApplication() {
    // The main form goes last: other forms may still refer to it.
    while (FForms.size() > 1) FForms.pop_back();
    FForms.clear();
    if (gApplication == this) gApplication = nullptr;
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::AddForm(TFormPtr<TForm> form) {
    if (FForms.empty()) form->SetMainForm(true);
    FForms.push_back(std::move(form));
}

void TApplication::Run() {
    TForm* main = MainForm();
    if (!main || !main->Handle()) return;  // nothing would ever end the loop
    main->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsNavigationMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the request to end the program to the message loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (IsNavigationMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TApplication::ShowException(const std::exception& error) {
    if (OnException) {
        OnException(error);
        return;
    }
    HWND owner = MainForm() ? AsHwnd(MainForm()->Handle()) : GetActiveWindow();
    MessageBoxW(owner, Wide(error.what()).c_str(), Wide(Title).c_str(), MB_OK | MB_ICONERROR);
}
