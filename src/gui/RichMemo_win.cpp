#include "gui/RichMemo.h"

#include "platform/DelayedLibrary_win.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "gui/GuiWin.h"

#include <richedit.h>

namespace {
// Loaded with the first text a memo shows, not with the program.
TDelayedLibrary& RichEditLibrary() {
    static TDelayedLibrary library(L"msftedit.dll");
    return library;
}

struct TStreamInState {
    TStream* Source;
    bool Failed = false;
};

DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* state = reinterpret_cast<TStreamInState*>(cookie);
    try {
        *done = state->Source->Read(buffer, count);
        return 0;
    } catch (...) {
        state->Failed = true;
        *done = 0;
        return 1;
    }
}
}  // namespace

// Until it gets a text the memo is an empty box of the layer's own class that
// looks like it; the RichEdit window takes its place with the first text.
TRichMemo::TRichMemo(TWinControl* parent) : TControl(parent) {
    CreateHandle({nullptr, WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

bool TRichMemo::RichEditCreated() const { return FRichEdit; }

void TRichMemo::CreateRichEdit() {
    if (FRichEdit) return;
    RichEditLibrary().Module();
    const DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | (FReadOnly ? ES_READONLY : 0);
    FRichEdit = true;
    RecreateHandle({MSFTEDIT_CLASS, style, WS_EX_CLIENTEDGE});
}

void TRichMemo::WindowCreated() {
    if (FScrollBar) ShowScrollBar(AsHwnd(WindowHandle()), SB_VERT, *FScrollBar);
}

void TRichMemo::SetCaption(const std::string& text) {
    CreateRichEdit();
    TControl::SetCaption(text);
}

bool TRichMemo::WndProc(uint32_t message, uintptr_t wParam, intptr_t, intptr_t& result) {
    if (FRichEdit || message != WM_ERASEBKGND) return false;
    RECT r;
    GetClientRect(AsHwnd(WindowHandle()), &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(BackgroundBrush()));
    result = 1;
    return true;
}

void TRichMemo::LoadRichText(TStream& source) {
    CreateRichEdit();
    HandleNeeded();  // the text is checked as the window reads it
    TStreamInState state{&source};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&state);
    stream.pfnCallback = ReadRtf;
    SendMessageW(AsHwnd(Handle()), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    if (state.Failed || stream.dwError != 0) throw Exception("The text is not valid rich text");
}

void TRichMemo::Clear() { SetCaption(""); }

void TRichMemo::SetReadOnly(bool value) {
    FReadOnly = value;
    if (!FRichEdit) return;
    if (HandleAllocated())
        SendMessageW(AsHwnd(WindowHandle()), EM_SETREADONLY, value, 0);
    else
        ChangeStyle(ES_READONLY, value);
}

bool TRichMemo::ReadOnly() const {
    if (!FRichEdit || !HandleAllocated()) return FReadOnly;
    return (GetWindowLongW(AsHwnd(WindowHandle()), GWL_STYLE) & ES_READONLY) != 0;
}

bool TRichMemo::SetProperty(const std::string& name, const std::string& value) {
    if (name == "ReadOnly") {
        SetReadOnly(LayoutBool(value));
        return true;
    }
    if (name == "ScrollBars") {
        if (value != "ssVertical" && value != "ssNone") throw EConvertError("Unknown scroll bars: " + value);
        FScrollBar = value == "ssVertical";
        if (HandleAllocated()) ShowScrollBar(AsHwnd(WindowHandle()), SB_VERT, *FScrollBar);
        return true;
    }
    return TControl::SetProperty(name, value);
}
