// An etched line or frame.
#pragma once

#include "gui/Control.h"

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TBevel : public TControl {
public:
    explicit TBevel(TWinControl* parent);
    const char* ClassName() const override { return "TBevel"; }

    TBevelShape Shape = TBevelShape::bsBox;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;
};
