// PNG decoding on zlib: chunks read and checked, the image data inflated and
// unfiltered, then turned into premultiplied B, G, R, A.
#include "platform/PngDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

uint32_t BigEndian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool TypeIs(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct THeader {
    uint32_t Width = 0, Height = 0;
    uint8_t Depth = 0, ColourType = 0;

    int Channels() const {
        switch (ColourType) {
            case 2: return 3;
            case 4: return 2;
            case 6: return 4;
            default: return 1;
        }
    }
    size_t RowBytes() const { return (static_cast<size_t>(Width) * Channels() * Depth + 7) / 8; }
    // The byte distance the filters look back over.
    size_t FilterStep() const { return std::max<size_t>(1, static_cast<size_t>(Channels()) * Depth / 8); }
};

bool ReadHeader(const uint8_t* data, uint32_t length, THeader& header) {
    if (length != 13) return false;
    header.Width = BigEndian(data);
    header.Height = BigEndian(data + 4);
    header.Depth = data[8];
    header.ColourType = data[9];
    // Compression, filter method and interlace all 0: the only forms read here.
    if (data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
    if (header.Width == 0 || header.Height == 0 || header.Width > kMaxPngSide || header.Height > kMaxPngSide)
        return false;
    switch (header.ColourType) {
        case 0:
        case 3: return header.Depth == 1 || header.Depth == 2 || header.Depth == 4 || header.Depth == 8;
        case 2:
        case 4:
        case 6: return header.Depth == 8;
        default: return false;
    }
}

// Inflates the concatenated image data; true when it is one complete zlib
// stream of exactly the expected size. The buffer grows only as data comes.
class TImageData {
public:
    explicit TImageData(size_t expected) : FExpected(expected) {}
    ~TImageData() {
        if (FStarted) inflateEnd(&FStream);
    }
    TImageData(const TImageData&) = delete;
    TImageData& operator=(const TImageData&) = delete;

    bool Add(const uint8_t* data, uint32_t length) {
        if (!FStarted) {
            if (inflateInit(&FStream) != Z_OK) return false;
            FStarted = true;
        }
        if (FEnded) return length == 0;
        FStream.next_in = const_cast<Bytef*>(data);
        FStream.avail_in = length;
        while (FStream.avail_in > 0) {
            if (FUsed == FBytes.size()) {
                // One byte past the expected size shows data that is too long.
                if (FBytes.size() > FExpected) return false;
                FBytes.resize(std::min(FExpected + 1, std::max<size_t>(FBytes.size() * 2, 64 * 1024)));
            }
            FStream.next_out = FBytes.data() + FUsed;
            FStream.avail_out = static_cast<uInt>(std::min<size_t>(FBytes.size() - FUsed, 1u << 30));
            const uInt before = FStream.avail_out;
            const int result = inflate(&FStream, Z_NO_FLUSH);
            FUsed += before - FStream.avail_out;
            if (result == Z_STREAM_END) {
                FEnded = true;
                return FStream.avail_in == 0;
            }
            if (result != Z_OK) return false;
        }
        return true;
    }
    bool Complete() const { return FEnded && FUsed == FExpected; }
    uint8_t* Bytes() { return FBytes.data(); }

private:
    size_t FExpected;
    std::vector<uint8_t> FBytes;
    size_t FUsed = 0;
    z_stream FStream{};
    bool FStarted = false, FEnded = false;
};

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the rows' filters in place; each row is its filter byte, then its bytes.
bool Unfilter(uint8_t* raw, const THeader& header) {
    const size_t rowBytes = header.RowBytes(), step = header.FilterStep();
    const uint8_t* previous = nullptr;
    for (uint32_t y = 0; y < header.Height; ++y) {
        uint8_t* row = raw + static_cast<size_t>(y) * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* line = row + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= step ? line[i - step] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= step ? previous[i - step] : 0;
            switch (filter) {
                case 0: break;
                case 1: line[i] = static_cast<uint8_t>(line[i] + left); break;
                case 2: line[i] = static_cast<uint8_t>(line[i] + up); break;
                case 3: line[i] = static_cast<uint8_t>(line[i] + (left + up) / 2); break;
                case 4: line[i] = static_cast<uint8_t>(line[i] + Paeth(left, up, upLeft)); break;
                default: return false;
            }
        }
        previous = line;
    }
    return true;
}

struct TColourTables {
    uint8_t Palette[256][4] = {};  // R, G, B, A
    int PaletteSize = 0;
    bool HasKey = false;  // grey or RGB value shown transparent
    uint16_t Key[3] = {};
};

uint8_t Premultiply(uint8_t colour, uint8_t alpha) {
    return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

void Store(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    out[0] = Premultiply(b, a);
    out[1] = Premultiply(g, a);
    out[2] = Premultiply(r, a);
    out[3] = a;
}

bool Convert(const uint8_t* raw, const THeader& header, const TColourTables& tables, std::vector<uint8_t>& pixels) {
    const size_t rowBytes = header.RowBytes();
    const int depth = header.Depth;
    const int greyScale = depth < 8 ? 255 / ((1 << depth) - 1) : 1;
    for (uint32_t y = 0; y < header.Height; ++y) {
        const uint8_t* line = raw + static_cast<size_t>(y) * (rowBytes + 1) + 1;
        uint8_t* out = pixels.data() + static_cast<size_t>(y) * header.Width * 4;
        for (uint32_t x = 0; x < header.Width; ++x, out += 4) {
            switch (header.ColourType) {
                case 0:
                case 3: {
                    int value = line[x];
                    if (depth < 8) {
                        const size_t bit = static_cast<size_t>(x) * depth;
                        value = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
                    }
                    if (header.ColourType == 3) {
                        if (value >= tables.PaletteSize) return false;
                        const uint8_t* entry = tables.Palette[value];
                        Store(out, entry[0], entry[1], entry[2], entry[3]);
                    } else {
                        const uint8_t grey = static_cast<uint8_t>(value * greyScale);
                        Store(out, grey, grey, grey, tables.HasKey && value == tables.Key[0] ? 0 : 255);
                    }
                    break;
                }
                case 2: {
                    const uint8_t* p = line + x * 3;
                    const bool key = tables.HasKey && p[0] == tables.Key[0] && p[1] == tables.Key[1] &&
                                     p[2] == tables.Key[2];
                    Store(out, p[0], p[1], p[2], key ? 0 : 255);
                    break;
                }
                case 4: {
                    const uint8_t* p = line + x * 2;
                    Store(out, p[0], p[0], p[0], p[1]);
                    break;
                }
                default: {
                    const uint8_t* p = line + x * 4;
                    Store(out, p[0], p[1], p[2], p[3]);
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool DecodePlainPng(const uint8_t* data, size_t size, TDecodedPng& picture) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    THeader header;
    TColourTables tables;
    std::unique_ptr<TImageData> image;
    bool seenHeader = false, seenPalette = false, seenTransparency = false, dataEnded = false, ended = false;
    size_t offset = 8;
    while (!ended) {
        if (size - offset < 12) return false;
        const uint32_t length = BigEndian(data + offset);
        const uint8_t* type = data + offset + 4;
        if (length > size - offset - 12) return false;
        const uint8_t* body = type + 4;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, type, length + 4));
        if (crc != BigEndian(body + length)) return false;
        offset += 12 + static_cast<size_t>(length);
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
        if (!seenHeader) {
            if (!TypeIs(type, "IHDR") || !ReadHeader(body, length, header)) return false;
            seenHeader = true;
            continue;
        }
        const bool isData = TypeIs(type, "IDAT");
        if (image && !isData) dataEnded = true;
        if (isData) {
            if (dataEnded || (header.ColourType == 3 && !seenPalette)) return false;
            if (!image) image = std::make_unique<TImageData>((header.RowBytes() + 1) * header.Height);
            if (!image->Add(body, length)) return false;
        } else if (TypeIs(type, "IEND")) {
            ended = true;
        } else if (TypeIs(type, "PLTE")) {
            if (seenPalette || image || seenTransparency || length == 0 || length % 3 != 0 || length > 768)
                return false;
            if (header.ColourType == 0 || header.ColourType == 4) return false;
            tables.PaletteSize = static_cast<int>(length / 3);
            for (int i = 0; i < tables.PaletteSize; ++i) {
                std::memcpy(tables.Palette[i], body + i * 3, 3);
                tables.Palette[i][3] = 255;
            }
            seenPalette = true;
        } else if (TypeIs(type, "tRNS")) {
            if (seenTransparency || image) return false;
            seenTransparency = true;
            if (header.ColourType == 3) {
                if (!seenPalette || static_cast<int>(length) > tables.PaletteSize) return false;
                for (uint32_t i = 0; i < length; ++i) tables.Palette[i][3] = body[i];
            } else if (header.ColourType == 0 && length == 2) {
                tables.HasKey = true;
                tables.Key[0] = static_cast<uint16_t>(body[0] << 8 | body[1]);
            } else if (header.ColourType == 2 && length == 6) {
                tables.HasKey = true;
                for (int i = 0; i < 3; ++i) tables.Key[i] = static_cast<uint16_t>(body[2 * i] << 8 | body[2 * i + 1]);
            } else {
                return false;
            }
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk this decoder does not know
        }
    }
    if (!image || !image->Complete() || !Unfilter(image->Bytes(), header)) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(header.Width) * header.Height * 4);
    if (!Convert(image->Bytes(), header, tables, pixels)) return false;
    picture.Width = static_cast<int32_t>(header.Width);
    picture.Height = static_cast<int32_t>(header.Height);
    picture.Pixels = std::move(pixels);
    return true;
}
