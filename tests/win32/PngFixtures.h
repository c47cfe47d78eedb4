// Small PNG pictures for the tests, encoded here from given pixels (8-bit
// RGBA, rows top-down), so each test shows the pixels it relies on.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct TRgba {
    uint8_t R, G, B, A;
};

inline void AppendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

inline void AppendChunk(std::string& out, const char* type, const std::string& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    AppendBigEndian(out, static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An RGBA PNG of width x height from pixels given row by row.
inline std::string EncodePng(int width, int height, const std::vector<TRgba>& pixels) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const TRgba& p = pixels[static_cast<size_t>(y * width + x)];
            raw += {static_cast<char>(p.R), static_cast<char>(p.G), static_cast<char>(p.B),
                    static_cast<char>(p.A)};
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header += {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, no filter variants, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
}

// A picture of one colour.
inline std::string SolidPng(int width, int height, TRgba colour) {
    return EncodePng(width, height, std::vector<TRgba>(static_cast<size_t>(width * height), colour));
}
