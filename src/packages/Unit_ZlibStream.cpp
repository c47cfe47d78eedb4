// zlib inflation in fixed steps, straight from one stream into another.
#include "packages/Unit_ZlibStream.h"

#include "platform/Exceptions.h"

#include <zlib.h>

#include <memory>
#include <vector>

namespace {
struct TInflateEnd { void operator()(z_stream* z) const { inflateEnd(z); } };
[[noreturn]] void Damaged() { throw Exception("invalid compressed data"); }
}  // namespace

void InflateStream(TStream& source, TStream& target) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw Exception("zlib initialisation failed");
    std::unique_ptr<z_stream, TInflateEnd> guard(&z);
    std::vector<uint8_t> in(kInflateStep), out(kInflateStep);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            z.avail_in = static_cast<uInt>(source.Read(in.data(), kInflateStep));
            z.next_in = in.data();
            if (z.avail_in == 0) Damaged();  // ended before the end marker
        }
        z.next_out = out.data();
        z.avail_out = kInflateStep;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) Damaged();
        target.WriteBuffer(out.data(), kInflateStep - static_cast<int32_t>(z.avail_out));
    }
    uint8_t extra;
    if (z.avail_in != 0 || source.Read(&extra, 1) != 0) Damaged();
}
