// zlib inflation in fixed steps, straight from one stream into another.
#include "packages/Unit_ZlibStream.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <zlib.h>

namespace {
constexpr uint64_t kUnbounded = UINT64_MAX;
constexpr int32_t kInputStep = 65536;
}  // namespace

struct TInflater::TState {
    z_stream Z{};
    bool Used = false;  // inflateReset before the next file
    TState() {
        if (inflateInit(&Z) != Z_OK) throw Exception("zlib initialisation failed");
    }
    ~TState() { inflateEnd(&Z); }
};

TInflater::TInflater(int32_t outputSize)
    : FState(std::make_unique<TState>()), FIn(kInputStep), FOut(static_cast<size_t>(outputSize)) {}

TInflater::~TInflater() = default;

void TInflater::Inflate(TStream& source, TStream& target, uint64_t size, const std::string& name) {
    const std::string of = name.empty() ? "" : " in " + PrintableText(name);
    auto damaged = [&] { return Exception("invalid compressed data" + of); };
    z_stream& z = FState->Z;
    if (FState->Used && inflateReset(&z) != Z_OK) throw Exception("zlib initialisation failed");
    FState->Used = true;
    z.avail_in = 0;
    const auto outSize = static_cast<uInt>(FOut.size());
    uint64_t written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // The output buffer is filled before it is written, so a small file is one write.
        z.next_out = FOut.data();
        z.avail_out = outSize;
        while (z.avail_out > 0 && status != Z_STREAM_END) {
            if (z.avail_in == 0) {
                z.avail_in = static_cast<uInt>(source.Read(FIn.data(), kInputStep));
                z.next_in = FIn.data();
                if (z.avail_in == 0) throw damaged();  // ended before the end marker
            }
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) throw damaged();
        }
        const uint32_t produced = outSize - z.avail_out;
        if (size != kUnbounded && produced > size - written)
            throw Exception(PrintableText(name) + " unpacks to more than its recorded size of " +
                            std::to_string(size) + " bytes");
        if (produced > 0) target.WriteBuffer(FOut.data(), static_cast<int32_t>(produced));
        written += produced;
    }
    uint8_t extra;
    if (z.avail_in != 0 || source.Read(&extra, 1) != 0) throw damaged();
    if (size != kUnbounded && written != size)
        throw Exception(PrintableText(name) + " unpacks to " + std::to_string(written) +
                        " bytes, short of its recorded size of " + std::to_string(size));
}

void InflateStream(TStream& source, TStream& target) { TInflater().Inflate(source, target, kUnbounded, ""); }

void InflateStream(TStream& source, TStream& target, uint64_t size, const std::string& name) {
    TInflater().Inflate(source, target, size, name);
}
