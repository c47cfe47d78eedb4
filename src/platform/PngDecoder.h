// Decoding of the plain PNG forms the program ships and customers mostly use,
// on zlib alone, so that showing a picture needs no imaging component:
// non-interlaced, grey (1 to 8 bits), palette (1 to 8 bits, with or without
// transparency), grey with alpha, RGB and RGBA at 8 bits. Everything else, and
// anything not exactly well-formed, is left to the system's codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TDecodedPng {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // B, G, R, A premultiplied by alpha, rows top-down
};

// Largest width or height decoded; larger pictures are refused.
constexpr uint32_t kMaxPngSide = 16384;

// Decodes the PNG in data into picture and returns true; returns false, with
// picture unchanged, when the data is not a PNG of the forms above.
bool DecodePlainPng(const uint8_t* data, size_t size, TDecodedPng& picture);
