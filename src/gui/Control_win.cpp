// Windows side of the control base: window creation, the two window
// procedures (the layer's own class and subclassed common controls), message
// reflection, anchors, fonts and colours.
#include "gui/Control.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "gui/GuiWin.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
constexpr const wchar_t* kControlClass = L"VorlumeControl";
constexpr UINT_PTR kSubclassId = 1;

LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterOwnClass() {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = OwnWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kControlClass;
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) throw Exception("Cannot register the control window class");
}

// Runs a control's message handling; no exception leaves it.
bool Dispatch(TControl* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    try {
        intptr_t r = 0;
        if (!control->WndProc(message, wParam, lParam, r)) return false;
        result = r;
        return true;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception("Unknown error"));
    }
    result = 0;
    return true;
}

LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (control) {
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            control->WindowDestroyed();
        } else {
            LRESULT result;
            if (Dispatch(control, message, wParam, lParam, result)) return result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto* control = reinterpret_cast<TControl*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, SubclassProc, kSubclassId);
        control->WindowDestroyed();
    } else {
        LRESULT result;
        if (Dispatch(control, message, wParam, lParam, result)) return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool IsOwnWindow(HWND window) {
    return GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(OwnWindowProc);
}

// Stops the window's messages from reaching the object.
void Detach(HWND window) {
    if (!window) return;
    if (IsOwnWindow(window))
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    else
        RemoveWindowSubclass(window, SubclassProc, kSubclassId);
}

RECT BoundsInParent(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    if (HWND parent = GetAncestor(window, GA_PARENT); parent && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

std::string WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

TControl* ControlFromHandle(HWND window) {
    if (!window) return nullptr;
    if (IsOwnWindow(window)) return reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    DWORD_PTR data = 0;
    if (GetWindowSubclass(window, SubclassProc, kSubclassId, &data)) return reinterpret_cast<TControl*>(data);
    return nullptr;
}

void SetStyleBit(HWND window, LONG bit, bool value) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, value ? style | bit : style & ~bit);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

COLORREF ColorToRGB(uint32_t color) {
    return (color & 0x80000000u) ? GetSysColor(static_cast<int>(color & 0xFF)) : color & 0xFFFFFF;
}

HBRUSH ColorBrush(uint32_t color) {
    if (color & 0x80000000u) return GetSysColorBrush(static_cast<int>(color & 0xFF));
    static std::map<COLORREF, unique_hbrush> brushes;
    unique_hbrush& brush = brushes[color];
    if (!brush) brush.reset(CreateSolidBrush(color & 0xFFFFFF));
    return brush.get();
}

struct TControl::TWindowHandles {
    unique_hfont Font;  // declared first: the window goes before its font
    unique_hwnd Window;
    TCreateParams Params;  // what the window is made of
    bool Gone = false;     // the window was made and destroyed
    // No message of the dying window reaches the object any more.
    ~TWindowHandles() { Detach(Window.get()); }
};

TControl::TControl(TWinControl* parent) : FParent(parent), FWin(std::make_unique<TWindowHandles>()) {}

TControl::~TControl() = default;

void TControl::CreateHandle(const TCreateParams& params) {
    RegisterOwnClass();
    FWin->Params = params;
    FOwnClass = params.ClassName == nullptr;
    // Made where the layout puts it, so that it is not moved right after.
    if (FParent && FParent->FNextChildBounds) FBounds = *std::exchange(FParent->FNextChildBounds, std::nullopt);
    if (FParent && FParent->ChildrenWait()) return;
    MakeWindow();
}

void TControl::MakeWindow() {
    const TCreateParams& params = FWin->Params;
    DWORD style = params.Style;
    HWND parent = nullptr;
    if (FParent) {
        parent = AsHwnd(FParent->WindowHandle());
        if (!parent) return;  // the parent's window is gone
        style |= WS_CHILD | WS_CLIPSIBLINGS | (FVisible ? WS_VISIBLE : 0) | (FEnabled ? 0 : WS_DISABLED);
    }
    HWND window = CreateWindowExW(params.ExStyle, FOwnClass ? kControlClass : params.ClassName,
                                  Wide(FCaption).c_str(), style, FBounds.Left, FBounds.Top, FBounds.Width,
                                  FBounds.Height, parent, nullptr, GetModuleHandleW(nullptr), FOwnClass ? this : nullptr);
    if (!window) throw Exception(std::string("Cannot create the window of a ") + ClassName());
    FWin->Window.reset(window);
    if (!FOwnClass) SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    PlaceInTabOrder();
    ApplyFont(false);  // nothing is painted yet
    WindowCreated();
}

// A new child window goes last in the tab order; one made after a later
// sibling's goes right after the sibling before it.
void TControl::PlaceInTabOrder() {
    if (!FParent) return;
    const auto& siblings = FParent->FControls;
    const auto self = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (self == siblings.end()) return;  // still being built: the last one
    if (std::none_of(self + 1, siblings.end(), [](const auto& c) { return c->HandleAllocated(); })) return;
    HWND after = HWND_TOP;
    for (auto before = self; before != siblings.begin();)
        if ((--before)->get()->HandleAllocated()) {
            after = AsHwnd((*before)->WindowHandle());
            break;
        }
    SetWindowPos(AsHwnd(WindowHandle()), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::HandleNeeded() {
    if (FWin->Window || FWin->Gone) return;
    if (FParent) {
        FParent->HandleNeeded();
        if (!FParent->HandleAllocated()) return;
    }
    MakeWindow();
}

void TControl::RecreateHandle(const TCreateParams& params) {
    HWND old = AsHwnd(WindowHandle());
    FWin->Params = params;
    FOwnClass = params.ClassName == nullptr;
    if (!old) return;
    // The old window's state is kept, and the window closed once the new one
    // has taken its place.
    const RECT r = BoundsInParent(old);
    FBounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    FVisible = (GetWindowLongW(old, GWL_STYLE) & WS_VISIBLE) != 0;
    FEnabled = IsWindowEnabled(old) != 0;
    FCaption = WindowText(old);
    unique_hwnd previous(FWin->Window.release());
    Detach(old);
    MakeWindow();
}

void* TControl::Handle() const {
    const_cast<TControl*>(this)->HandleNeeded();
    return FWin->Window.get();
}

void* TControl::WindowHandle() const { return FWin->Window.get(); }

bool TControl::HandleAllocated() const { return FWin->Window.get() != nullptr; }

void TControl::WindowDestroyed() {
    FWin->Window.release();
    FWin->Gone = true;
}

void TControl::ChangeStyle(uint32_t bit, bool value) {
    FWin->Params.Style = value ? FWin->Params.Style | bit : FWin->Params.Style & ~bit;
    if (HWND window = AsHwnd(WindowHandle())) SetStyleBit(window, static_cast<LONG>(bit), value);
}

TLayoutBounds TControl::Bounds() const {
    if (!HandleAllocated()) return FBounds;
    const RECT r = BoundsInParent(AsHwnd(WindowHandle()));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int TControl::Left() const { return Bounds().Left; }
int TControl::Top() const { return Bounds().Top; }
int TControl::Width() const { return Bounds().Width; }
int TControl::Height() const { return Bounds().Height; }

void TControl::KeepBounds(const TLayoutBounds& bounds) {
    const bool resized = bounds.Width != FBounds.Width || bounds.Height != FBounds.Height;
    FBounds = bounds;
    if (HWND window = AsHwnd(WindowHandle())) {
        // Under Wine every move costs a round trip; a control in place stays.
        const RECT r = BoundsInParent(window);
        if (r.left != bounds.Left || r.top != bounds.Top || r.right - r.left != bounds.Width ||
            r.bottom - r.top != bounds.Height)
            SetWindowPos(window, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (auto* container = dynamic_cast<TWinControl*>(this); container && resized) {
        container->AlignControls();  // its window would have had WM_SIZE
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    KeepBounds({left, top, width, height});
    RecordAnchorGaps();
}

void TControl::SetAnchors(TAnchors anchors) {
    FAnchors = anchors;
    RecordAnchorGaps();
}

void TControl::RecordAnchorGaps() {
    if (!FParent) return;
    const TLayoutBounds b = Bounds();
    FRightGap = FParent->ClientWidth() - (b.Left + b.Width);
    FBottomGap = FParent->ClientHeight() - (b.Top + b.Height);
}

void TControl::FollowParentSize(int parentWidth, int parentHeight) {
    const TLayoutBounds old = Bounds();
    int left = old.Left, top = old.Top, width = old.Width, height = old.Height;
    if (FAnchors & akRight) {
        if (FAnchors & akLeft)
            width = std::max(0, parentWidth - FRightGap - left);
        else
            left = parentWidth - FRightGap - width;
    }
    if (FAnchors & akBottom) {
        if (FAnchors & akTop)
            height = std::max(0, parentHeight - FBottomGap - top);
        else
            top = parentHeight - FBottomGap - height;
    }
    if (left == old.Left && top == old.Top && width == old.Width && height == old.Height) return;
    KeepBounds({left, top, width, height});
}

std::string TControl::Caption() const {
    return HandleAllocated() ? WindowText(AsHwnd(WindowHandle())) : FCaption;
}

void TControl::SetCaption(const std::string& text) {
    FCaption = text;
    if (!HandleAllocated()) return;
    SetWindowTextW(AsHwnd(WindowHandle()), Wide(text).c_str());
    if (FOwnClass) Invalidate();
}

bool TControl::Enabled() const {
    return HandleAllocated() ? IsWindowEnabled(AsHwnd(WindowHandle())) != 0 : FEnabled;
}

void TControl::SetEnabled(bool value) {
    FEnabled = value;
    if (!HandleAllocated()) return;
    EnableWindow(AsHwnd(WindowHandle()), value);
    if (FOwnClass) Invalidate();
}

bool TControl::Visible() const {
    return HandleAllocated() ? (GetWindowLongW(AsHwnd(WindowHandle()), GWL_STYLE) & WS_VISIBLE) != 0 : FVisible;
}

void TControl::SetVisible(bool value) {
    FVisible = value;
    if (HandleAllocated()) ShowWindow(AsHwnd(WindowHandle()), value ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetFocus() { ::SetFocus(AsHwnd(Handle())); }

bool TControl::Focused() const { return HandleAllocated() && GetFocus() == AsHwnd(WindowHandle()); }

void TControl::Repaint() {
    if (!HandleAllocated()) return;
    RedrawWindow(AsHwnd(WindowHandle()), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TControl::Invalidate() {
    if (HandleAllocated()) InvalidateRect(AsHwnd(WindowHandle()), nullptr, TRUE);
}

void TControl::SetColor(TColor color) {
    FColor = color;
    FParentColor = false;
    Invalidate();
}

TColor TControl::Color() const { return FParentColor && FParent ? FParent->Color() : FColor; }

void* TControl::BackgroundBrush() const { return ColorBrush(Color()); }

void TControl::SetFont(const TFontSpec& font) {
    HFONT handle = CreateFontW(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    if (!handle) throw Exception("Cannot create the font " + font.Name);
    FWin->Font.reset(handle);
    ApplyFont(true);
}

void* TControl::FontHandle() const {
    if (FWin->Font) return FWin->Font.get();
    return FParent ? FParent->FontHandle() : GetStockObject(DEFAULT_GUI_FONT);
}

void TControl::ApplyFont(bool redraw) {
    if (HWND window = AsHwnd(WindowHandle()))
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), redraw);
    if (auto* container = dynamic_cast<TWinControl*>(this))
        for (auto& child : container->FControls)
            if (!child->FWin->Font) child->ApplyFont(redraw);
}

bool TControl::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Bounds") {
        const TLayoutBounds b = LayoutBounds(value);
        SetBounds(b.Left, b.Top, b.Width, b.Height);
    } else if (name == "Anchors") {
        SetAnchors(LayoutAnchors(value));
    } else if (name == "Caption") {
        SetCaption(value);
    } else if (name == "Enabled") {
        SetEnabled(LayoutBool(value));
    } else if (name == "Visible") {
        SetVisible(LayoutBool(value));
    } else if (name == "Color") {
        SetColor(LayoutColor(value));
    } else if (name == "Font") {
        // "Name,Height" or "Name,Height,fsBold"
        const size_t first = value.find(','), second = value.find(',', first + 1);
        if (first == std::string::npos) throw EConvertError("Font needs a name and a height: " + value);
        TFontSpec font;
        font.Name = Trim(value.substr(0, first));
        font.Height = LayoutInt(value.substr(first + 1, second - first - 1));
        if (second != std::string::npos) {
            if (Trim(value.substr(second + 1)) != "fsBold") throw EConvertError("Unknown font style: " + value);
            font.Bold = true;
        }
        SetFont(font);
    } else {
        return false;
    }
    return true;
}

TNotifyEvent* TControl::FindEvent(const std::string&) { return nullptr; }

bool TControl::Loading() const { return FParent && FParent->Loading(); }

bool TControl::WndProc(uint32_t, uintptr_t, intptr_t, intptr_t&) { return false; }
bool TControl::Command(uint32_t) { return false; }
bool TControl::Notify(void*, intptr_t&) { return false; }

TWinControl::~TWinControl() {
    Detach(AsHwnd(WindowHandle()));
    FControls.clear();
}

namespace {
// The client size a window of that style would have inside those bounds.
SIZE ClientOf(int width, int height, DWORD style, DWORD exStyle) {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {std::max<LONG>(0, width - (frame.right - frame.left)), std::max<LONG>(0, height - (frame.bottom - frame.top))};
}
}  // namespace

int TWinControl::ClientWidth() const {
    RECT r = {};
    if (!HandleAllocated()) return ClientOf(FBounds.Width, FBounds.Height, FWin->Params.Style, FWin->Params.ExStyle).cx;
    GetClientRect(AsHwnd(WindowHandle()), &r);
    return r.right;
}

int TWinControl::ClientHeight() const {
    RECT r = {};
    if (!HandleAllocated()) return ClientOf(FBounds.Width, FBounds.Height, FWin->Params.Style, FWin->Params.ExStyle).cy;
    GetClientRect(AsHwnd(WindowHandle()), &r);
    return r.bottom;
}

bool TWinControl::ChildrenWait() const {
    return !HandleAllocated() || WaitsForShow() || (Parent() && Parent()->ChildrenWait());
}

void TWinControl::CreateChildWindows() {
    for (auto& child : FControls) {
        child->HandleNeeded();
        if (auto* inner = dynamic_cast<TWinControl*>(child.get())) inner->CreateChildWindows();
    }
}

void TWinControl::AlignControls() {
    const int width = ClientWidth(), height = ClientHeight();
    for (auto& child : FControls) child->FollowParentSize(width, height);
}

bool TWinControl::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    switch (message) {
    case WM_SIZE:
        AlignControls();
        return false;
    case WM_ERASEBKGND:
        if (!FOwnClass) return false;
        {
            RECT r;
            GetClientRect(AsHwnd(WindowHandle()), &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(BackgroundBrush()));
        }
        result = 1;
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Check boxes and radio buttons take the colour of their parent.
        if (TControl* child = ControlFromHandle(reinterpret_cast<HWND>(lParam)); child && child->FParentColor) {
            SetBkColor(reinterpret_cast<HDC>(wParam), ColorToRGB(child->Color()));
            result = reinterpret_cast<intptr_t>(child->BackgroundBrush());
            return true;
        }
        return false;
    case WM_COMMAND:
        if (TControl* child = ControlFromHandle(reinterpret_cast<HWND>(lParam)))
            return child->Command(HIWORD(wParam));
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (TControl* child = ControlFromHandle(header->hwndFrom)) return child->Notify(header, result);
        return false;
    }
    default:
        return false;
    }
}

int LayoutInt(const std::string& value) { return StrToInt(Trim(value)); }

TLayoutBounds LayoutBounds(const std::string& value) {
    int b[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = value.find(',', start);
        if ((comma == std::string::npos) != (i == 3)) throw EConvertError("Bounds need four numbers: " + value);
        b[i] = LayoutInt(value.substr(start, comma - start));
        start = comma + 1;
    }
    return {b[0], b[1], b[2], b[3]};
}

bool LayoutBool(const std::string& value) {
    const std::string v = LowerCase(Trim(value));
    if (v == "true") return true;
    if (v == "false") return false;
    throw EConvertError("\"" + value + "\" is not a Boolean");
}

TAnchors LayoutAnchors(const std::string& value) {
    static const std::pair<const char*, TAnchorKind> kinds[] = {
        {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
    TAnchors anchors = 0;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        const std::string word = Trim(value.substr(start, comma - start));
        bool known = word.empty();
        for (const auto& [text, kind] : kinds)
            if (word == text) {
                anchors |= kind;
                known = true;
            }
        if (!known) throw EConvertError("Unknown anchor: " + word);
        start = comma + 1;
    }
    return anchors;
}

TColor LayoutColor(const std::string& value) {
    if (value == "clBtnFace") return clBtnFace;
    if (value == "clWindow") return clWindow;
    return static_cast<TColor>(LayoutInt(value));
}
