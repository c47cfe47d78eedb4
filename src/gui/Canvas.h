// Drawing on a control's device context while it paints.
#pragma once

#include "gui/Control.h"

#include <cstdint>

class TCanvas {
public:
    explicit TCanvas(void* dc) : FHandle(dc) {}
    void* Handle() const { return FHandle; }

    // Draws a 32-bit image (rows top-down, bytes B, G, R, A with colours
    // premultiplied by alpha) with its top-left corner at (x, y), blended
    // over what is there.
    void DrawPremultiplied(int x, int y, int width, int height, const uint8_t* pixels);
    void FillRect(int left, int top, int right, int bottom, TColor color);

private:
    void* FHandle;
};
