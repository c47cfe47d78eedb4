// An area the program paints itself: OnPaint draws on Canvas().
#pragma once

#include "gui/Canvas.h"

#include <optional>

class TPaintBox : public TControl {
public:
    explicit TPaintBox(TWinControl* parent);
    const char* ClassName() const override { return "TPaintBox"; }

    TNotifyEvent OnPaint;
    // The canvas of the paint in progress; only valid inside OnPaint.
    TCanvas& Canvas();

    TNotifyEvent* FindEvent(const std::string& name) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

private:
    std::optional<TCanvas> FCanvas;
};
