// Feeds arbitrary bytes to the PNG decoder and checks the picture it gives.
#include "platform/PngDecoder.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {
// The input with each chunk's checksum made right, so that changed bytes
// reach the decoding behind the checksum test (which the unit tests cover).
std::vector<uint8_t> WithChunkChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                bytes[at + 3];
        if (length > bytes.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + static_cast<size_t>(length);
    }
    return bytes;
}
}  // namespace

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
    const std::vector<uint8_t> bytes = WithChunkChecksums(data, size);
    TDecodedPng picture;
    if (!DecodePlainPng(bytes.data(), bytes.size(), picture)) {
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
