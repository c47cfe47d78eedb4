#include "gui/Canvas.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

#include <cstring>

void TCanvas::DrawPremultiplied(int x, int y, int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    unique_hbitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    unique_hdc source(CreateCompatibleDC(static_cast<HDC>(FHandle)));
    if (!bitmap || !source) throw Exception("Cannot create an image bitmap");
    std::memcpy(bits, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    TSelectObject select(source.get(), bitmap.get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(static_cast<HDC>(FHandle), x, y, width, height, source.get(), 0, 0, width, height, blend);
}

void TCanvas::FillRect(int left, int top, int right, int bottom, TColor color) {
    const RECT r = {left, top, right, bottom};
    ::FillRect(static_cast<HDC>(FHandle), &r, ColorBrush(color));
}
