// Feeds arbitrary bytes to the PNG decoder and checks the picture it gives.
#include "platform/PngDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    // Pictures of more than 4 M pixels are left out: a few bytes of zeros
    // inflate to one, and their pixels would only fill the memory.
    if (size >= 24) {
        auto side = [&](size_t at) {
            return static_cast<uint64_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        };
        if (side(16) * side(20) > (4u << 20)) return 0;
    }
    TDecodedPng picture;
    if (!DecodePlainPng(data, size, picture)) {
        if (picture.Width != 0 || !picture.Pixels.empty()) std::abort();
        return 0;
    }
    if (picture.Width <= 0 || picture.Height <= 0 || static_cast<uint32_t>(picture.Width) > kMaxPngSide ||
        static_cast<uint32_t>(picture.Height) > kMaxPngSide)
        std::abort();
    if (picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 4) std::abort();
    // Premultiplied: no colour exceeds its pixel's alpha.
    for (size_t i = 0; i < picture.Pixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (picture.Pixels[i + c] > picture.Pixels[i + 3]) std::abort();
    return 0;
}
