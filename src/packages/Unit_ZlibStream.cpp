// zlib inflation in fixed steps, straight from one stream into another.
#include "packages/Unit_ZlibStream.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <zlib.h>

#include <memory>
#include <vector>

namespace {

struct TInflateEnd { void operator()(z_stream* z) const { inflateEnd(z); } };

constexpr uint64_t kUnbounded = UINT64_MAX;

void Inflate(TStream& source, TStream& target, uint64_t size, const std::string& name) {
    const std::string of = name.empty() ? "" : " in " + PrintableText(name);
    auto damaged = [&] { return Exception("invalid compressed data" + of); };
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw Exception("zlib initialisation failed");
    std::unique_ptr<z_stream, TInflateEnd> guard(&z);
    std::vector<uint8_t> in(kInflateStep), out(kInflateStep);
    uint64_t written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            z.avail_in = static_cast<uInt>(source.Read(in.data(), kInflateStep));
            z.next_in = in.data();
            if (z.avail_in == 0) throw damaged();  // ended before the end marker
        }
        z.next_out = out.data();
        z.avail_out = kInflateStep;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) throw damaged();
        const uint32_t produced = kInflateStep - z.avail_out;
        if (size != kUnbounded && produced > size - written)
            throw Exception(PrintableText(name) + " unpacks to more than its recorded size of " +
                            std::to_string(size) + " bytes");
        target.WriteBuffer(out.data(), static_cast<int32_t>(produced));
        written += produced;
    }
    uint8_t extra;
    if (z.avail_in != 0 || source.Read(&extra, 1) != 0) throw damaged();
    if (size != kUnbounded && written != size)
        throw Exception(PrintableText(name) + " unpacks to " + std::to_string(written) +
                        " bytes, short of its recorded size of " + std::to_string(size));
}

}  // namespace

void InflateStream(TStream& source, TStream& target) { Inflate(source, target, kUnbounded, ""); }

void InflateStream(TStream& source, TStream& target, uint64_t size, const std::string& name) {
    Inflate(source, target, size, name);
}
