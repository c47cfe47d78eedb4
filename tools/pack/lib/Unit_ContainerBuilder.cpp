// Compression, checksums and signatures of the containers.
#include "Unit_ContainerBuilder.h"

#include "packages/Unit_FileWorkers.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#ifdef VORLUME_WITH_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <exception>
#include <thread>

namespace {

// Builds a signed container: each file is compressed, stored in the Writer under a generated name
// and described by a key in the Writer's tree. Saving signs a digest obtained from the Writer and
// passes the signature along as an extra block, so all content must be added before Save. Numbers
// are little-endian byte vectors throughout and become fixed-length hexadecimal text with the low
// byte first. Package files may be compressed by several threads, but they enter the container on
// the calling thread.
std::string FixedHex(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length, 0);
    return UpperCase(BytesToHex(bytes.data(), bytes.size()));
}

}  // namespace

// Zero bytes at the end are the high-order ones and do not count, so a padded modulus gives the
// same length as an unpadded one.
size_t ModulusLength(const TSigningKey& key) {
    size_t k = key.Modulus.size();
    while (k > 0 && key.Modulus[k - 1] == 0) --k;
    return k;
}

// Always 256 digits: 128 bytes, with zeros added at the high-order end.
std::string PublicModulusText(const TSigningKey& key) { return FixedHex(key.Modulus, 128); }
std::string PublicExponentText(const TSigningKey& key) {
    size_t length = key.PublicExponent.size();
    while (length > 0 && key.PublicExponent[length - 1] == 0) --length;
    // FixedHex would silently cut a longer value. The exponent 257 passes and becomes "0101".
    if (length > 2) throw Exception("public exponent does not fit four hexadecimal digits");
    return FixedHex(key.PublicExponent, 2);
}

// The digest is hashed once more and laid out low byte first. For 128 bytes: the hash at 0 to 15,
// 00 at 16, FF from 17 to 125, 01 at 126 and 00 at 127. The zero on top keeps the block's number
// below the modulus.
std::vector<uint8_t> SignatureBlock(const TMD5Digest& keyDigest, size_t modulusLength) {
    constexpr size_t kData = 16;
    // Room for the hash, the three fixed bytes and at least eight bytes of FF; the shortest length
    // accepted is 27.
    if (modulusLength < kData + 8 + 3) throw Exception("modulus too short for a signature");
    const TMD5Digest d = MD5Digest(keyDigest.data(), keyDigest.size());
    std::vector<uint8_t> block(modulusLength, 0xFF);
    std::copy(d.begin(), d.end(), block.begin());
    block[kData] = 0x00;
    block[modulusLength - 2] = 0x01;
    block[modulusLength - 1] = 0x00;
    return block;
}

std::string SignBlock(const std::vector<uint8_t>& block, const TSigningKey& key) {
    // Trimmed to its significant bytes, the same length that Sign uses for the block.
    std::vector<uint8_t> modulus(key.Modulus.begin(), key.Modulus.begin() + ModulusLength(key));
    const std::vector<uint8_t> s = ModPowLE(block, key.PrivateExponent, modulus);
    // The result may have fewer significant bytes than the modulus, so it is padded to keep the
    // text at 256 digits.
    return FixedHex(s, 128);
}

std::string SignatureExtraBlock(const std::string& signatureText) {
    constexpr size_t kExtraSize = 256;
    // The resize below would otherwise cut the text. A signature from SignBlock fills the 256
    // characters exactly.
    if (signatureText.size() > kExtraSize) throw Exception("signature text longer than its block");
    std::string extra = signatureText;
    extra.resize(kExtraSize, '\0');
    return extra;
}

#ifdef VORLUME_WITH_LIBDEFLATE
namespace {
struct TCompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
// libdeflate's strongest level: on an installed tree about 4 % smaller than
// zlib's level 6, at about twice its time, still in parallel per file.
constexpr int kCompressionLevel = 12;
}  // namespace
#endif

struct TZlibCompressor::TState {
    // Each stream is made in the scratch buffer and only its exact bytes are
    // kept, so no file holds the worst-case size.
    std::vector<uint8_t> Scratch;
#ifdef VORLUME_WITH_LIBDEFLATE
    std::unique_ptr<libdeflate_compressor, TCompressorFree> Compressor{libdeflate_alloc_compressor(kCompressionLevel)};
#endif
};

// The special members are defined here, after TState, because destroying the state needs its
// complete type.
TZlibCompressor::TZlibCompressor() = default;
TZlibCompressor::~TZlibCompressor() = default;
TZlibCompressor::TZlibCompressor(TZlibCompressor&&) noexcept = default;

std::vector<uint8_t> TZlibCompressor::Compress(const uint8_t* data, size_t size) {
    // Made on first use, so a compressor that never gets any data allocates no state.
    if (!FState) FState = std::make_unique<TState>();
    std::vector<uint8_t>& scratch = FState->Scratch;
#ifdef VORLUME_WITH_LIBDEFLATE
    libdeflate_compressor* compressor = FState->Compressor.get();
    // libdeflate reports a failed allocation as null, which first shows here.
    if (!compressor) throw Exception("compression failed: no memory for the compressor");
    const size_t bound = libdeflate_zlib_compress_bound(compressor, size);
    // The buffer only grows; later files reuse it up to the largest bound so far.
    if (scratch.size() < bound) scratch.resize(bound);
    const size_t length = libdeflate_zlib_compress(compressor, data, size, scratch.data(), scratch.size());
    // libdeflate returns 0 when the output does not fit.
    if (length == 0) throw Exception("compression failed");
#else
    // Level 6 is a fraction of level 9's time for half a percent in size.
    uLongf length = compressBound(static_cast<uLong>(size));
    if (scratch.size() < length) scratch.resize(length);
    // length goes in as the room available and comes back as the size of the stream.
    if (compress2(scratch.data(), &length, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Exception("compression failed");
#endif
    return std::vector<uint8_t>(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t size) { return TZlibCompressor().Compress(data, size); }

TDataKey& TContainerBuilder::AddFile(const std::vector<uint8_t>& data) {
    return AddCompressed(FCompressor.Compress(data.data(), data.size()), data.size());
}

TDataKey& TContainerBuilder::AddCompressed(std::vector<uint8_t> compressed, size_t plainSize) {
    // Taken before the push_back below, so the first file is "file0". The stored data and its key
    // share this name.
    const std::string name = "file" + std::to_string(Writer.Files.size());
    TWriterFile file{name, std::move(compressed), static_cast<int32_t>(plainSize)};
    // The checksum covers the compressed bytes and has to be taken before file is moved away,
    // while "size" below records the uncompressed length.
    const TSHA256Digest sum = SHA256Digest(file.Data.data(), file.Data.size());
    Writer.Files.push_back(std::move(file));
    TDataKey& key = Writer.Root.AddKey(std::make_unique<TDataKey>(name));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("size", std::to_string(plainSize)));
    return key;
}

TDataKey& TContainerBuilder::AddResource(const std::string& type, const std::string& name,
                                         const std::vector<uint8_t>& data) {
    TDataKey& key = AddFile(data);
    // Type and name are stored trimmed and in upper case, so the spelling passed in is not kept.
    key.AddKey(std::make_unique<TStringDataKey>("type", Trim(AnsiUpperCase(type))));
    key.AddKey(std::make_unique<TStringDataKey>("name", Trim(AnsiUpperCase(name))));
    return key;
}

TDataKey& TContainerBuilder::AddPackageFile(const std::string& directory, const std::string& fileName,
                                            const std::vector<uint8_t>& data) {
    return AddPlace(AddFile(data), directory, fileName);
}

TDataKey& TContainerBuilder::AddPlace(TDataKey& key, const std::string& directory, const std::string& fileName) {
    key.AddKey(std::make_unique<TStringDataKey>("directory", directory));
    key.AddKey(std::make_unique<TStringDataKey>("filename", fileName));
    return key;
}

// Works in three steps: compress in parallel, look for failures, then add everything in order.
// Nothing reaches the container before all sources have succeeded.
void TContainerBuilder::AddPackageFiles(const std::vector<TPackageSource>& sources) {
    struct TResult {
        std::vector<uint8_t> Compressed;
        size_t PlainSize = 0;
    };
    const auto count = static_cast<int32_t>(sources.size());
    const auto processors = static_cast<int32_t>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes 1. The inner clamp keeps the upper limit at
    // 1 or more even without sources, as clamp requires. With 2 sources and 8 processors, at most
    // 2 threads run.
    const int32_t threads = std::clamp(processors, 1, std::clamp(count, 1, kMaxCompressingThreads));
    // One slot per source, sized before the start, so workers write to separate elements and
    // nothing is reallocated under them.
    std::vector<TResult> results(sources.size());
    // One per worker, since a compressor's scratch buffer cannot serve two files at once.
    std::vector<TZlibCompressor> compressors(static_cast<size_t>(threads));
    TFileWorkers workers(count, threads);  // ends before what its work uses
    workers.Start([&](int32_t i, int32_t worker) {
        try {
            const std::vector<uint8_t> data = sources[static_cast<size_t>(i)].Read();
            TResult& result = results[static_cast<size_t>(i)];
            result.Compressed = compressors[static_cast<size_t>(worker)].Compress(data.data(), data.size());
            result.PlainSize = data.size();
        } catch (...) {
            // Starting at i + 1 leaves the earlier files alone, so a failure among them can still
            // be found.
            workers.StopFrom(i + 1);  // the files after it are not started any more
            // Passed on so that Wait(i) can hand it to the calling thread.
            throw;
        }
    });
    // This thread sleeps until every worker has ended, not file by file: woken
    // that often, it would push the compressing threads off their processors.
    workers.Join();
    for (int32_t i = 0; i < count; ++i)
        if (std::exception_ptr failure = workers.Wait(i)) std::rethrow_exception(failure);

    // Adding in source order makes the generated names independent of the order in which the
    // threads finished.
    for (size_t i = 0; i < sources.size(); ++i)
        AddPlace(AddCompressed(std::move(results[i].Compressed), results[i].PlainSize), sources[i].Directory,
                 sources[i].FileName);
}

void TContainerBuilder::SetAutoRunCommand(const std::string& command) {
    Writer.Root.AddKey(std::make_unique<TStringDataKey>("autoruncommand", command));
}

// Signs the digest as it is at this moment; a key added afterwards is not taken into account.
std::string TContainerBuilder::Sign(const TSigningKey& key) {
    return SignBlock(SignatureBlock(Writer.KeyDigest(), ModulusLength(key)), key);
}

// The signature is computed anew on each call, before the Writer starts on the stream.
void TContainerBuilder::Save(TStream& target, const std::string& passPhrase, const TSigningKey& key) {
    Writer.SaveToStream(target, passPhrase, SignatureExtraBlock(Sign(key)));
}
