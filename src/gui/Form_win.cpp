// Windows side of the form: a top-level window of the layer's own class.
#include "gui/Form.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

namespace {
TForm* gMainForm = nullptr;

RECT WindowBounds(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}
}  // namespace

void TFormDeleter::operator()(TForm* form) const {
    try {
        form->DoDestroy();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    std::default_delete<TForm>()(form);
}

TForm::TForm() : TWinControl(nullptr) {
    CreateHandle({nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON")) {
        SendMessageW(AsHwnd(Handle()), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(AsHwnd(Handle()), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

TForm::~TForm() {
    if (gMainForm == this) gMainForm = nullptr;
}

void TForm::SetLoading(bool value) {
    FLoading = value;
    if (!value && FStylePending) ApplyStyle();
}

// Until then the controls are laid out in the size the layout asked for.
int TForm::ClientWidth() const {
    return FStylePending && FClientWidth > 0 ? FClientWidth : TWinControl::ClientWidth();
}
int TForm::ClientHeight() const {
    return FStylePending && FClientHeight > 0 ? FClientHeight : TWinControl::ClientHeight();
}

void TForm::ApplyStyle() {
    // Each change costs the window a new frame and size: while the layout is
    // read they are taken together.
    FStylePending = FLoading;
    if (FLoading) return;
    HWND window = AsHwnd(Handle());
    LONG style = GetWindowLongW(window, GWL_STYLE) & ~(WS_OVERLAPPEDWINDOW | WS_POPUP | WS_BORDER | WS_DLGFRAME);
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone: style |= WS_POPUP; break;
    case TFormBorderStyle::bsSingle: style |= WS_CAPTION | WS_SYSMENU; break;
    case TFormBorderStyle::bsSizeable: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    if (FBorderStyle != TFormBorderStyle::bsNone) {
        if (FMinimizeBox) style |= WS_MINIMIZEBOX;
        if (FMaximizeBox) style |= WS_MAXIMIZEBOX;
    }
    SetWindowLongW(window, GWL_STYLE, style);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (FClientWidth > 0 || FClientHeight > 0) {
        RECT r = {0, 0, FClientWidth, FClientHeight};
        AdjustWindowRectEx(&r, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::SetClientWidth(int value) {
    if (FClientHeight == 0) FClientHeight = TWinControl::ClientHeight();
    FClientWidth = value;
    ApplyStyle();
}

void TForm::SetClientHeight(int value) {
    if (FClientWidth == 0) FClientWidth = TWinControl::ClientWidth();
    FClientHeight = value;
    ApplyStyle();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    FBorderStyle = style;
    ApplyStyle();
}

void TForm::SetBorderIcons(bool minimize, bool maximize) {
    FMinimizeBox = minimize;
    FMaximizeBox = maximize;
    ApplyStyle();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    if (left != Left() || top != Top()) FPlaced = true;
    TControl::SetBounds(left, top, width, height);
    FClientWidth = ClientWidth();
    FClientHeight = ClientHeight();
}

void TForm::MoveToPosition() {
    FPlaced = true;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (FPosition == TPosition::poDesigned) return;
    if (FPosition == TPosition::poMainFormCenter && gMainForm && gMainForm != this && gMainForm->Handle())
        area = WindowBounds(AsHwnd(gMainForm->Handle()));
    const int left = area.left + (area.right - area.left - Width()) / 2;
    const int top = area.top + (area.bottom - area.top - Height()) / 2;
    SetWindowPos(AsHwnd(Handle()), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
    if (!FPlaced) MoveToPosition();
    const bool wasVisible = IsWindowVisible(AsHwnd(Handle()));
    ShowWindow(AsHwnd(Handle()), SW_SHOW);
    if (!wasVisible) Raise(OnShow);
}

void TForm::SetVisible(bool value) {
    if (value)
        Show();
    else
        ShowWindow(AsHwnd(Handle()), SW_HIDE);
}

void TForm::SetMainForm(bool value) {
    FMainForm = value;
    if (value) gMainForm = this;
}

void TForm::Close() { SendMessageW(AsHwnd(Handle()), WM_CLOSE, 0, 0); }

void TForm::DoClose() {
    TCloseAction action = FMainForm ? TCloseAction::caFree : TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    // Closing the main form ends the program, whatever the action.
    if (FMainForm || action == TCloseAction::caFree)
        DestroyWindow(AsHwnd(Handle()));
    else if (action == TCloseAction::caHide)
        SetVisible(false);
    else
        ShowWindow(AsHwnd(Handle()), SW_MINIMIZE);
}

TControl* TForm::FindControl(const std::string& name) const {
    std::vector<const TWinControl*> pending = {this};
    while (!pending.empty()) {
        const TWinControl* container = pending.back();
        pending.pop_back();
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* child = container->Controls(i);
            if (child->Name == name) return child;
            if (auto* inner = dynamic_cast<const TWinControl*>(child)) pending.push_back(inner);
        }
    }
    return nullptr;
}

bool TForm::SetProperty(const std::string& name, const std::string& value) {
    if (name == "ClientWidth") {
        SetClientWidth(LayoutInt(value));
    } else if (name == "ClientHeight") {
        SetClientHeight(LayoutInt(value));
    } else if (name == "BorderStyle") {
        if (value == "bsNone") SetBorderStyle(TFormBorderStyle::bsNone);
        else if (value == "bsSingle") SetBorderStyle(TFormBorderStyle::bsSingle);
        else if (value == "bsSizeable") SetBorderStyle(TFormBorderStyle::bsSizeable);
        else throw EConvertError("Unknown border style: " + value);
    } else if (name == "BorderIcons") {
        // The system menu is always there; the boxes are named.
        SetBorderIcons(value.find("biMinimize") != std::string::npos, value.find("biMaximize") != std::string::npos);
    } else if (name == "Position") {
        if (value == "poDesigned") SetPosition(TPosition::poDesigned);
        else if (value == "poScreenCenter") SetPosition(TPosition::poScreenCenter);
        else if (value == "poMainFormCenter") SetPosition(TPosition::poMainFormCenter);
        else throw EConvertError("Unknown position: " + value);
    } else {
        return TWinControl::SetProperty(name, value);
    }
    return true;
}

TNotifyEvent* TForm::FindEvent(const std::string& name) {
    if (name == "OnCreate") return &OnCreate;
    if (name == "OnShow") return &OnShow;
    if (name == "OnDestroy") return &OnDestroy;
    return nullptr;
}

bool TForm::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    switch (message) {
    case WM_CLOSE:
        DoClose();
        result = 0;
        return true;
    case WM_DESTROY:
        if (FMainForm) PostQuitMessage(0);
        return false;
    default:
        return TWinControl::WndProc(message, wParam, lParam, result);
    }
}
