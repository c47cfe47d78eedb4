// A text drawn by the layer itself: alignment, vertical layout, word wrap.
// Labels keep the bounds they are given.
#pragma once

#include "gui/Control.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    const char* ClassName() const override { return "TLabel"; }

    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
    bool WordWrap = false;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;
};
