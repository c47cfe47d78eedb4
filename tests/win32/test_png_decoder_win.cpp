/*
 * Compares two ways of decoding a PNG: the program's own decoder for plain forms and the Windows
 * imaging component, whose result is the reference. Helpers build pictures row by row or from raw
 * image data, so that each header form, filter and kind of damage can be produced on purpose. For
 * plain forms both decoders must agree on every byte. Other forms and damaged data must be refused
 * by the plain decoder without touching its output, and loading a picture must then end as the
 * imaging component decides. One test also watches whether the codec library is present in the
 * process, so it depends on what ran before it.
 */
#include "PngFixtures.h"
#include "platform/PngDecoder.h"
#include "platform/PngImage.h"
#include "platform/ResourceList.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The pointer is valid only while the string lives unchanged. The size has to be passed along
// separately, because PNG data contains zero bytes.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Every pixel the zlib decoder gives equals what the imaging component gives.
void ExpectSameAsSystemCodecs(const std::string& png, const std::string& what) {
    TDecodedPng plain;
    ASSERT_TRUE(DecodePlainPng(Bytes(png), png.size(), plain)) << what;
    const TDecodedPng system = DecodePngWithSystemCodecs(Bytes(png), png.size());
    ASSERT_EQ(plain.Width, system.Width) << what;
    ASSERT_EQ(plain.Height, system.Height) << what;
    // Equal sizes must be certain before the loop, which uses one index for both pixel buffers.
    ASSERT_EQ(plain.Pixels.size(), system.Pixels.size()) << what;
    for (size_t i = 0; i < plain.Pixels.size(); ++i)
        ASSERT_EQ(plain.Pixels[i], system.Pixels[i]) << what << ": pixel " << i / 4 << ", byte " << i % 4;
}

// Gives bytes from 0 to limit - 1. The generator's sequence is fixed by the C++ standard, so a
// given seed yields the same bytes on each run.
std::string RandomBytes(std::mt19937& random, size_t count, int limit = 256) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(random() % limit));
    return bytes;
}

// Rows of random samples for the form, each row packed as the form packs it.
std::vector<std::string> RandomRows(const TPngForm& form, std::mt19937& random, int sampleLimit = 256) {
    // Samples per pixel, indexed by PNG colour type: grey 1, RGB 3, palette 1, grey with alpha 2,
    // RGBA 4. Types 1 and 5 don't exist in PNG and hold 0.
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const size_t bits = static_cast<size_t>(form.Width) * kChannels[form.ColourType] * form.Depth;
    std::vector<std::string> rows;
    for (int y = 0; y < form.Height; ++y) {
        if (form.Depth == 8) {
            rows.push_back(RandomBytes(random, bits / 8, sampleLimit));
            continue;
        }
        // Rounded up to whole bytes: 13 pixels of 2 bits are 26 bits and take 4 bytes. The unused
        // bits at the end stay zero.
        std::string row((bits + 7) / 8, '\0');
        // This path is for depths 1, 2 and 4, which PNG allows only for single-sample pixels. Rows
        // of 16-bit samples don't come through here; their test makes them from plain random
        // bytes.
        const int perByte = 8 / form.Depth;
        for (int x = 0; x < form.Width; ++x) {
            // Kept below 2 to the power of the depth. The palettes used with these depths have
            // exactly that many entries, so an index can't run past them.
            const int value = static_cast<int>(random() % std::min(sampleLimit, 1 << form.Depth));
            // The leftmost pixel takes the highest bits. At depth 2, pixel 5 goes into byte 1 and
            // is shifted by 8 - 2 * 2 = 4.
            row[x / perByte] = static_cast<char>(row[x / perByte] | value << (8 - form.Depth * (x % perByte + 1)));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Palette(std::mt19937& random, int entries) { return RandomBytes(random, static_cast<size_t>(entries) * 3); }

// A PNG of the given header fields whose image data is raw, filter bytes included.
std::string PngOfRaw(int width, int height, int depth, int colourType, const std::string& raw,
                     const std::vector<std::pair<std::string, std::string>>& before = {}) {
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    // The three zeros select the standard compression, the standard filter method and no
    // interlacing.
    header += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    // Extra chunks go between the header and the image data, where a palette has to stand.
    for (const auto& [type, data] : before) AppendChunk(png, type.c_str(), data);
    AppendChunk(png, "IDAT", Deflate(raw));
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace

TEST(PngDecoder, ShippedPicturesMatchTheImagingComponent) {
    std::istringstream names(VORLUME_SHIPPED_PNGS);
    std::string name;
    int count = 0;
    while (std::getline(names, name, ',')) {
        const TCompiledResource* resource = FindCompiledResource(name, "PNG");
        ASSERT_NE(resource, nullptr) << name;
        // The size is given explicitly, since the picture's bytes contain zeros that would
        // otherwise end the string.
        ExpectSameAsSystemCodecs(std::string(reinterpret_cast<const char*>(resource->Data), resource->Size), name);
        ++count;
    }
    // Keeps the test from passing on an empty or shortened list of names.
    EXPECT_GE(count, 7);  // six flags and the header picture
}

TEST(PngDecoder, EveryPlainFormMatchesTheImagingComponent) {
    // The fixed seed makes a failing case repeatable.
    std::mt19937 random(20261231);
    const std::vector<int> allFilters = {0, 1, 2, 3, 4};
    struct TCase {
        const char* What;
        int Depth, ColourType, Width, Height;
        std::vector<std::pair<std::string, std::string>> Before;
        // The default is far larger than the data of these small pictures, which so stay in one
        // chunk; the last case sets 7 to have its data split.
        size_t IdatSize = 1 << 20;
    };
    // Transparent values are stored as two bytes per sample, high byte first, even for 8-bit
    // pictures: 0, 77 means grey 77, and the other string means the colour 10, 20, 30.
    std::string trnsGrey = {0, 77}, trnsRgb = {0, 10, 0, 20, 0, 30};
    // Some transparency lists are shorter than their palette, such as 100 values for 256 entries;
    // PNG treats the remaining entries as opaque. The text chunk gives its length of 7 because it
    // contains a zero byte.
    std::vector<TCase> cases = {
        {"RGBA", 8, 6, 17, 11, {}},
        {"RGB", 8, 2, 9, 7, {}},
        {"RGB with a transparent colour", 8, 2, 9, 7, {{"tRNS", trnsRgb}}},
        {"grey", 8, 0, 10, 6, {}},
        {"grey with a transparent value", 8, 0, 10, 6, {{"tRNS", trnsGrey}}},
        {"grey, 4 bits", 4, 0, 13, 5, {}},
        {"grey, 2 bits", 2, 0, 13, 5, {}},
        {"grey, 1 bit", 1, 0, 13, 5, {}},
        {"grey with alpha", 8, 4, 8, 8, {}},
        {"palette", 8, 3, 16, 16, {{"PLTE", Palette(random, 256)}, {"tRNS", RandomBytes(random, 100)}}},
        {"palette, 4 bits, no transparency", 4, 3, 11, 4, {{"PLTE", Palette(random, 16)}}},
        {"palette, 2 bits", 2, 3, 11, 4, {{"PLTE", Palette(random, 4)}, {"tRNS", RandomBytes(random, 3)}}},
        {"palette, 1 bit", 1, 3, 11, 4, {{"PLTE", Palette(random, 2)}, {"tRNS", std::string(1, '\0')}}},
        {"RGBA with gamma, text and split image data", 8, 6, 12, 10,
         {{"gAMA", std::string{0, 0, 0x3a, static_cast<char>(0x98)}}, {"tEXt", std::string("Title\0x", 7)}}, 7},
    };
    for (const TCase& c : cases) {
        TPngForm form;
        form.Depth = c.Depth;
        form.ColourType = c.ColourType;
        form.Width = c.Width;
        form.Height = c.Height;
        form.Filters = allFilters;
        form.Before = c.Before;
        form.IdatSize = c.IdatSize;
        std::vector<std::string> rows = RandomRows(form, random);
        // Some pixels carry the transparent value, so the key is used.
        if (c.ColourType == 0 && !c.Before.empty()) rows[1][3] = 77;
        // Three bytes make a pixel here, so bytes 3 to 5 are the second pixel of the third row.
        if (c.ColourType == 2 && !c.Before.empty()) rows[2].replace(3, 3, {10, 20, 30});
        ExpectSameAsSystemCodecs(EncodeRows(form, rows), c.What);
    }
    // Every alpha value with several colours, for the premultiplication.
    std::vector<TRgba> pixels;
    // The 1024 pixels fill the 64 x 16 picture exactly, and alpha runs through 0 to 255. For
    // example, i = 300 gives red 44, green 211, blue 2100 mod 256 = 52 and alpha 44.
    for (int i = 0; i < 256 * 4; ++i)
        pixels.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i % 256), static_cast<uint8_t>(i * 7),
                          static_cast<uint8_t>(i % 256)});
    ExpectSameAsSystemCodecs(EncodePng(64, 16, pixels), "every alpha value");
}

TEST(PngDecoder, OtherFormsAreLeftToTheImagingComponent) {
    // The check below has meaning only if the codec library isn't in the process yet.
    if (GetModuleHandleW(L"windowscodecs.dll")) GTEST_SKIP() << "an earlier test of this process loaded the codecs";
    TPortableNetworkGraphic picture;
    const std::string plain = SolidPng(3, 3, {1, 2, 3, 255});
    picture.LoadFromBytes(Bytes(plain), plain.size());
    EXPECT_EQ(GetModuleHandleW(L"windowscodecs.dll"), nullptr) << "a plain picture needs no imaging component";

    TPngForm interlaced;
    interlaced.Interlace = 1;  // one pixel: the first of the seven passes alone
    // Two pixels of four 16-bit samples make the 16 random bytes of its single row.
    TPngForm wide;
    wide.Depth = 16;
    wide.Width = 2;
    std::mt19937 random(5);
    const std::vector<std::pair<std::string, std::string>> others = {
        {"interlaced", EncodeRows(interlaced, {std::string{10, 20, 30, static_cast<char>(200)}})},
        {"16 bits", EncodeRows(wide, {RandomBytes(random, 16)})},
    };
    for (const auto& [what, png] : others) {
        TDecodedPng untouched;
        EXPECT_FALSE(DecodePlainPng(Bytes(png), png.size(), untouched)) << what;
        EXPECT_EQ(untouched.Width, 0) << what;
        picture.LoadFromBytes(Bytes(png), png.size());
        const TDecodedPng system = DecodePngWithSystemCodecs(Bytes(png), png.size());
        EXPECT_EQ(picture.Width, system.Width) << what;
        EXPECT_EQ(picture.Pixels, system.Pixels) << what;
    }
    // Shows that the same query does find the library once it has been used, which gives the
    // earlier null result its weight.
    EXPECT_NE(GetModuleHandleW(L"windowscodecs.dll"), nullptr);
}

TEST(PngDecoder, DamagedDataIsNotDecodedAndLoadsAsTheImagingComponentDecides) {
    const std::string good = SolidPng(4, 3, {200, 100, 50, 255});
    const size_t idat = good.find("IDAT");
    std::string badCrc = good;
    // The chunk's data begins 4 bytes after the start of its type name, so this flips one bit in
    // the third data byte while the stored checksum stays as it was.
    badCrc[idat + 6] = static_cast<char>(badCrc[idat + 6] ^ 0x40);
    // One filter byte and four RGBA pixels: 17 zero bytes, of which a correct 4 x 3 picture needs
    // three.
    const std::string row(1 + 4 * 4, '\0');
    // The end chunk takes 12 bytes, so cutting 20 also removes 8 bytes before it. The palette case
    // has two entries but uses index 3. At depth 3 a row of four pixels needs 2 bytes and a filter
    // byte, so the data length fits and only the depth is wrong.
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"bad checksum", badCrc},
        {"cut short", good.substr(0, good.size() - 20)},
        {"no end chunk", good.substr(0, good.size() - 12)},
        {"signature only", good.substr(0, 8)},
        {"image data too long", PngOfRaw(4, 3, 8, 6, row + row + row + row)},
        {"image data too short", PngOfRaw(4, 3, 8, 6, row + row)},
        {"unknown filter", PngOfRaw(4, 3, 8, 6, std::string(1, 5) + row.substr(1) + row + row)},
        {"palette index past the palette", PngOfRaw(2, 1, 8, 3, std::string{0, 0, 3}, {{"PLTE", std::string(6, 'x')}})},
        {"palette picture without palette", PngOfRaw(2, 1, 8, 3, std::string{0, 0, 0})},
        {"unknown critical chunk", PngOfRaw(4, 3, 8, 6, row + row + row, {{"ABCD", "x"}})},
        {"bit depth 3", PngOfRaw(4, 3, 3, 0, std::string(3 * 3, '\0'))},
    };
    for (const auto& [what, png] : damaged) {
        TDecodedPng untouched;
        EXPECT_FALSE(DecodePlainPng(Bytes(png), png.size(), untouched)) << what;
        EXPECT_TRUE(untouched.Pixels.empty()) << what;
        // The program's result is the imaging component's: the same picture or the same refusal.
        TPortableNetworkGraphic picture;
        // The imaging component may accept some of these pictures, so its verdict is taken first
        // and the program's load is then held to it. Any other kind of exception escapes and fails
        // the test.
        bool systemRefuses = false;
        TDecodedPng system;
        try {
            system = DecodePngWithSystemCodecs(Bytes(png), png.size());
        } catch (const EInvalidGraphic&) {
            systemRefuses = true;
        }
        if (systemRefuses) {
            EXPECT_THROW(picture.LoadFromBytes(Bytes(png), png.size()), EInvalidGraphic) << what;
        } else {
            picture.LoadFromBytes(Bytes(png), png.size());
            EXPECT_EQ(picture.Pixels, system.Pixels) << what;
        }
    }
}
