#include "gui/RichMemo.h"

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "gui/GuiWin.h"

#include <richedit.h>

namespace {
void LoadRichEditLibrary() {
    static const unique_hmodule library(LoadLibraryW(L"msftedit.dll"));
    if (!library) throw Exception("The rich-text library msftedit.dll is missing");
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

TRichMemo::TRichMemo(TWinControl* parent) : TControl(parent) {
    LoadRichEditLibrary();
    CreateHandle({MSFTEDIT_CLASS, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                  WS_EX_CLIENTEDGE});
    SetColor(clWindow);
}

void TRichMemo::LoadRichText(TStream& source) {
    TStreamInState state{&source};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&state);
    stream.pfnCallback = ReadRtf;
    SendMessageW(AsHwnd(Handle()), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    if (state.Failed || stream.dwError != 0) throw Exception("The text is not valid rich text");
}

void TRichMemo::Clear() { SetCaption(""); }

void TRichMemo::SetReadOnly(bool value) { SendMessageW(AsHwnd(Handle()), EM_SETREADONLY, value, 0); }

bool TRichMemo::ReadOnly() const { return (GetWindowLongW(AsHwnd(Handle()), GWL_STYLE) & ES_READONLY) != 0; }

bool TRichMemo::SetProperty(const std::string& name, const std::string& value) {
    if (name == "ReadOnly") {
        SetReadOnly(LayoutBool(value));
        return true;
    }
    if (name == "ScrollBars") {
        if (value != "ssVertical" && value != "ssNone") throw EConvertError("Unknown scroll bars: " + value);
        ShowScrollBar(AsHwnd(Handle()), SB_VERT, value == "ssVertical");
        return true;
    }
    return TControl::SetProperty(name, value);
}
