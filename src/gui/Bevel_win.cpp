#include "gui/Bevel.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

namespace {
struct TShapeEdge {
    const char* Name;
    TBevelShape Shape;
    UINT Edge, Sides;
};
constexpr TShapeEdge kShapes[] = {
    {"bsBox", TBevelShape::bsBox, BDR_SUNKENOUTER, BF_RECT},
    {"bsFrame", TBevelShape::bsFrame, EDGE_ETCHED, BF_RECT},
    {"bsTopLine", TBevelShape::bsTopLine, EDGE_ETCHED, BF_TOP},
    {"bsBottomLine", TBevelShape::bsBottomLine, EDGE_ETCHED, BF_BOTTOM},
    {"bsLeftLine", TBevelShape::bsLeftLine, EDGE_ETCHED, BF_LEFT},
    {"bsRightLine", TBevelShape::bsRightLine, EDGE_ETCHED, BF_RIGHT},
};
}  // namespace

TBevel::TBevel(TWinControl* parent) : TControl(parent) {
    CreateHandle({nullptr, 0, 0});
    SetEnabled(false);  // a decoration: clicks go to no one
}

bool TBevel::SetProperty(const std::string& name, const std::string& value) {
    if (name != "Shape") return TControl::SetProperty(name, value);
    for (const auto& s : kShapes)
        if (value == s.Name) {
            Shape = s.Shape;
            Invalidate();
            return true;
        }
    throw EConvertError("Unknown bevel shape: " + value);
}

bool TBevel::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
    if (message != WM_PAINT) return TControl::WndProc(message, wParam, lParam, result);
    TPaintScope paint(AsHwnd(WindowHandle()), static_cast<HBRUSH>(BackgroundBrush()));
    for (const auto& s : kShapes)
        if (s.Shape == Shape) DrawEdge(paint.Dc, &paint.Client, s.Edge, s.Sides);
    result = 0;
    return true;
}
