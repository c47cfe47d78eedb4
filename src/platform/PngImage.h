// A decoded PNG picture: its size and its pixels as 32-bit B, G, R, A with the
// colours premultiplied by alpha, rows top-down, ready to be blended onto a
// canvas or added to an image list. The plain forms are decoded on zlib
// (platform/PngDecoder.h), the others with the system's codecs; available in
// the Windows build.
#pragma once

#include "platform/Exceptions.h"
#include "platform/PngDecoder.h"

#include <cstdint>
#include <vector>

class TStream;

// Data that is not a valid PNG picture.
class EInvalidGraphic : public Exception { public: using Exception::Exception; };

class TPortableNetworkGraphic {
public:
    // Decodes the PNG that starts at the stream's position (the stream is read
    // to its end). Raises EInvalidGraphic; the picture is unchanged then.
    void LoadFromStream(TStream& stream);
    void LoadFromBytes(const uint8_t* data, size_t size);
    bool Empty() const { return Width == 0 || Height == 0; }

    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes
};

// Decodes with the system's codecs alone, whatever the PNG's form; raises
// EInvalidGraphic.
TDecodedPng DecodePngWithSystemCodecs(const uint8_t* data, size_t size);
