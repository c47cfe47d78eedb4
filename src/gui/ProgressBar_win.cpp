#include "gui/ProgressBar.h"

#include "gui/GuiWin.h"

TProgressBar::TProgressBar(TWinControl* parent) : TControl(parent) {
    CreateHandle({PROGRESS_CLASSW, 0, 0});
    SetRange(0, 100);
}

int TProgressBar::Position() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), PBM_GETPOS, 0, 0)); }

void TProgressBar::SetPosition(int value) { SendMessageW(AsHwnd(Handle()), PBM_SETPOS, value, 0); }

void TProgressBar::SetRange(int minimum, int maximum) {
    SendMessageW(AsHwnd(Handle()), PBM_SETRANGE32, minimum, maximum);
}

int TProgressBar::Min() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), PBM_GETRANGE, TRUE, 0)); }
int TProgressBar::Max() const { return static_cast<int>(SendMessageW(AsHwnd(Handle()), PBM_GETRANGE, FALSE, 0)); }
