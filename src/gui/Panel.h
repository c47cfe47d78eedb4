// A plain container with a face colour, an optional bevel and border.
#pragma once

#include "gui/Control.h"

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);
    const char* ClassName() const override { return "TPanel"; }

    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    // A single line around the panel (a window border).
    void SetBorderSingle(bool value);

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

private:
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
};
