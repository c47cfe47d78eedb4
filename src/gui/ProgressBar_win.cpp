#include "gui/ProgressBar.h"

#include "gui/GuiWin.h"

#include <algorithm>

TProgressBar::TProgressBar(TWinControl* parent) : TControl(parent) {
    CreateHandle({PROGRESS_CLASSW, 0, 0});
    SetRange(0, 100);
}

void TProgressBar::WindowCreated() {
    SendMessageW(AsHwnd(WindowHandle()), PBM_SETRANGE32, FMin, FMax);
    SendMessageW(AsHwnd(WindowHandle()), PBM_SETPOS, FPosition, 0);
}

int TProgressBar::Position() const {
    return HandleAllocated() ? static_cast<int>(SendMessageW(AsHwnd(WindowHandle()), PBM_GETPOS, 0, 0)) : FPosition;
}

void TProgressBar::SetPosition(int value) {
    // The bar keeps its position within its range.
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), PBM_SETPOS, value, 0);
}

void TProgressBar::SetRange(int minimum, int maximum) {
    FMin = minimum;
    FMax = maximum;
    FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    if (HandleAllocated()) SendMessageW(AsHwnd(WindowHandle()), PBM_SETRANGE32, minimum, maximum);
}

int TProgressBar::Min() const {
    return HandleAllocated() ? static_cast<int>(SendMessageW(AsHwnd(WindowHandle()), PBM_GETRANGE, TRUE, 0)) : FMin;
}
int TProgressBar::Max() const {
    return HandleAllocated() ? static_cast<int>(SendMessageW(AsHwnd(WindowHandle()), PBM_GETRANGE, FALSE, 0)) : FMax;
}
