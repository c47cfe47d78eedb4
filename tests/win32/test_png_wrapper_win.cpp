/*
 * Checks pictures from the encoded stream to the drawn pixel, and the list that keeps them by
 * name. Pictures are encoded in memory, wrapped in a stream and loaded, after which the tests read
 * the decoded pixels or draw them on a bitmap whose memory they can inspect. Both the wrapper and
 * the list must keep their earlier state when a load fails.
 */
#include "PngFixtures.h"
#include "packages/Unit_PNGWrapper.h"
#include "platform/Handles.h"
#include "platform/Streams.h"
#include "gui/Canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Returned rewound and ready to read. Where a test dereferences the result inside a call, the
// temporary stream lives until that whole statement ends.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

std::vector<uint8_t> PixelAt(const TPortableNetworkGraphic& g, int x, int y) {
    // Four bytes per pixel, rows without padding: in a picture 2 wide, pixel (1, 0) occupies bytes
    // 4 to 7.
    const size_t i = (static_cast<size_t>(y) * g.Width + x) * 4;
    return {g.Pixels.begin() + i, g.Pixels.begin() + i + 4};
}

}  // namespace

TEST(PNGWrapper, DecodesToPremultipliedPixelsFromTheStreamPosition) {
    const std::string png = EncodePng(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 128}});
    auto stream = StreamOf("junk" + png);
    // Skips the four bytes of "junk", so loading must begin at the current position and not at the
    // start of the stream.
    stream->SetPosition(4);
    TPNGWrapper picture;
    picture.LoadFromStream(*stream);
    EXPECT_EQ(picture.Graphic->Width, 2);
    EXPECT_EQ(picture.Graphic->Height, 1);
    EXPECT_EQ(PixelAt(*picture.Graphic, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));  // B, G, R, A
    // Colours are multiplied by alpha: blue 255 at alpha 128 is stored as 255 * 128 / 255 = 128.
    EXPECT_EQ(PixelAt(*picture.Graphic, 1, 0), (std::vector<uint8_t>{128, 0, 0, 128}));
}

TEST(PNGWrapper, RefusesWhatIsNoPngAndKeepsTheOldPicture) {
    TPNGWrapper picture;
    picture.LoadFromStream(*StreamOf(SolidPng(3, 2, {1, 2, 3, 255})));
    const std::string png = SolidPng(4, 4, {0, 0, 0, 255});
    // Covers wrong content, a picture cut in half and an empty stream; after each one the first
    // picture's size must still be there.
    for (const std::string& bad : {std::string("not a picture at all"), png.substr(0, png.size() / 2),
                                   std::string()}) {
        EXPECT_THROW(picture.LoadFromStream(*StreamOf(bad)), EInvalidGraphic);
        EXPECT_EQ(picture.Graphic->Width, 3);
        EXPECT_EQ(picture.Graphic->Height, 2);
    }
}

TEST(PNGWrapper, LoadsProgramResources) {
    TPNGWrapper flag;
    flag.LoadFromResource("language_english");
    EXPECT_EQ(flag.Graphic->Width, 24);
    EXPECT_EQ(flag.Graphic->Height, 24);
    EXPECT_THROW(flag.LoadFromResource("NO_SUCH_PICTURE"), Exception);
    EXPECT_THROW(flag.LoadFromResource("HELLO"), Exception);  // a TXT resource, no PNG of that name
}

TEST(PNGWrapper, DrawsAtItsOwnSizeBlendingItsAlpha) {
    // A white 6 x 6 canvas; a 2 x 2 half-transparent red picture drawn at (1, 1).
    BITMAPINFO info = {};
    // The negative height puts the top row first in memory, so a pixel can be reached as y * 6 +
    // x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 6, -6, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    unique_hbitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    unique_hdc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap && dc);
    // Declared after the bitmap and the device context, so it is destroyed before either of them.
    TSelectObject select(dc.get(), bitmap.get());
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill(pixels, pixels + 36, 0x00FFFFFFu);

    TPNGWrapper picture;
    picture.LoadFromStream(*StreamOf(SolidPng(2, 2, {255, 0, 0, 128})));
    TCanvas canvas(dc.get());
    picture.Draw(canvas, 1, 1);
    // GDI may hold drawing calls back in a batch; they must be finished before the bitmap's memory
    // is read directly.
    GdiFlush();

    // Masks off the top byte, which carries no colour in this format.
    auto at = [&](int x, int y) { return pixels[y * 6 + x] & 0x00FFFFFFu; };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            if (x >= 1 && x <= 2 && y >= 1 && y <= 2) {
                const uint32_t p = at(x, y);
                EXPECT_EQ(p >> 16, 0xFFu) << x << "," << y;                 // red stays full
                // White shows through with 255 - 128 = 127 parts of 255; the tolerance of 2 allows
                // for rounding. Red gets 128 from the picture and 127 from the canvas, so it stays
                // at 255.
                EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 2) << x << "," << y;  // half of white
                EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 2) << x << "," << y;
            } else {
                EXPECT_EQ(at(x, y), 0x00FFFFFFu) << x << "," << y;
            }
        }
}

TEST(PNGWrapperList, FindsNamesWithoutRegardToCase) {
    TPNGWrapperList list;
    EXPECT_EQ(list.Find("CUSTOM_INSTALLER"), nullptr);
    TPNGWrapper* added = list.Add("CUSTOM_INSTALLER", *StreamOf(SolidPng(2, 2, {9, 9, 9, 255})));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(list.Find("Custom_Installer"), added);
    EXPECT_EQ(list.Find("custom_installer"), added);
    EXPECT_EQ(list.Find("OTHER"), nullptr);
}

TEST(PNGWrapperList, AddingUnderAPresentNameReplacesThePicture) {
    TPNGWrapperList list;
    list.Add("flag", *StreamOf(SolidPng(2, 2, {9, 9, 9, 255})));
    TPNGWrapper* later = list.Add("FLAG", *StreamOf(SolidPng(5, 1, {9, 9, 9, 255})));
    // The name matches in either case, and the lookup now yields the newer picture, 5 pixels wide.
    EXPECT_EQ(list.Find("flag"), later);
    EXPECT_EQ(list.Find("flag")->Graphic->Width, 5);
}

TEST(PNGWrapperList, AFailedAddLeavesTheListUnchanged) {
    TPNGWrapperList list;
    TPNGWrapper* kept = list.Add("flag", *StreamOf(SolidPng(2, 2, {9, 9, 9, 255})));
    // Fails under a name already present, so the new data must prove readable before the old
    // picture is given up.
    EXPECT_THROW(list.Add("FLAG", *StreamOf("broken")), EInvalidGraphic);
    EXPECT_THROW(list.Add("new", *StreamOf("broken")), EInvalidGraphic);
    EXPECT_EQ(list.Find("flag"), kept);
    EXPECT_EQ(kept->Graphic->Width, 2);
    // A failed load under a new name must not leave an empty entry behind.
    EXPECT_EQ(list.Find("new"), nullptr);
}
