// Small PNG pictures for the tests, encoded here from given pixels (rows
// top-down), so each test shows the pixels it relies on.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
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

inline std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return packed;
}

// A PNG of any form from its rows' bytes as the form packs them. Row y is
// stored with filter filters[y % size] (0 none, 1 sub, 2 up, 3 average,
// 4 Paeth); "before" holds chunks (type, data) placed ahead of the image
// data, which is split into IDAT chunks of at most idatSize bytes.
struct TPngForm {
    int Width = 1, Height = 1, Depth = 8, ColourType = 6, Interlace = 0;
    std::vector<int> Filters = {0};
    std::vector<std::pair<std::string, std::string>> Before;
    size_t IdatSize = 1 << 20;
};

inline std::string EncodeRows(const TPngForm& form, const std::vector<std::string>& rows) {
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int bytesPerPixel = std::max(1, kChannels[form.ColourType] * form.Depth / 8);
    std::string raw;
    std::string previous(rows.empty() ? 0 : rows[0].size(), '\0');
    for (size_t y = 0; y < rows.size(); ++y) {
        const int filter = form.Filters[y % form.Filters.size()];
        const std::string& row = rows[y];
        raw.push_back(static_cast<char>(filter));
        for (size_t i = 0; i < row.size(); ++i) {
            const int x = static_cast<uint8_t>(row[i]);
            const int a = i >= static_cast<size_t>(bytesPerPixel) ? static_cast<uint8_t>(row[i - bytesPerPixel]) : 0;
            const int b = static_cast<uint8_t>(previous[i]);
            const int c = i >= static_cast<size_t>(bytesPerPixel) ? static_cast<uint8_t>(previous[i - bytesPerPixel]) : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predictor[5] = {0, a, b, (a + b) / 2, paeth};
            raw.push_back(static_cast<char>(x - predictor[filter]));
        }
        previous = row;
    }
    const std::string packed = Deflate(raw);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(form.Width));
    AppendBigEndian(header, static_cast<uint32_t>(form.Height));
    header += {static_cast<char>(form.Depth), static_cast<char>(form.ColourType), 0, 0,
               static_cast<char>(form.Interlace)};
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    for (const auto& [type, data] : form.Before) AppendChunk(png, type.c_str(), data);
    for (size_t at = 0; at < packed.size(); at += form.IdatSize) AppendChunk(png, "IDAT", packed.substr(at, form.IdatSize));
    AppendChunk(png, "IEND", "");
    return png;
}

// An RGBA PNG of width x height from pixels given row by row.
inline std::string EncodePng(int width, int height, const std::vector<TRgba>& pixels) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const TRgba& p = pixels[static_cast<size_t>(y * width + x)];
            row += {static_cast<char>(p.R), static_cast<char>(p.G), static_cast<char>(p.B), static_cast<char>(p.A)};
        }
        rows.push_back(row);
    }
    TPngForm form;
    form.Width = width;
    form.Height = height;
    return EncodeRows(form, rows);
}

// A picture of one colour.
inline std::string SolidPng(int width, int height, TRgba colour) {
    return EncodePng(width, height, std::vector<TRgba>(static_cast<size_t>(width * height), colour));
}
