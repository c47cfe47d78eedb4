// The crypto layer over libgcrypt (Windows build, linked statically).
#include "platform/Crypto.h"

#include "platform/AesNi.h"
#include "platform/Exceptions.h"

#include <gcrypt.h>

#include <algorithm>
#include <mutex>

namespace {

// libgcrypt must be initialised once before any other call.
void EnsureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_check_version(GCRYPT_VERSION)) throw Exception("libgcrypt version mismatch");
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

void Check(gcry_error_t error, const char* what) {
    if (error) throw Exception(std::string(what) + ": " + gcry_strerror(error));
}

struct TMpiFree { void operator()(gcry_mpi_t m) const { gcry_mpi_release(m); } };
using TMpi = std::unique_ptr<std::remove_pointer_t<gcry_mpi_t>, TMpiFree>;

// libgcrypt reads and writes unsigned big numbers most significant byte first.
TMpi FromLE(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return TMpi(gcry_mpi_set_ui(nullptr, 0));
    std::vector<uint8_t> be(bytes.rbegin(), bytes.rend());
    gcry_mpi_t m = nullptr;
    Check(gcry_mpi_scan(&m, GCRYMPI_FMT_USG, be.data(), be.size(), nullptr), "big number");
    return TMpi(m);
}

}  // namespace

TMD5Digest MD5Digest(const void* data, size_t size) {
    EnsureInitialised();
    TMD5Digest digest{};
    gcry_md_hash_buffer(GCRY_MD_MD5, digest.data(), data, size);
    return digest;
}

TSHA256Digest SHA256Digest(const void* data, size_t size) {
    EnsureInitialised();
    TSHA256Digest digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data, size);
    return digest;
}

namespace {

// One digest handle, opened for its algorithm.
struct TGcryDigest {
    explicit TGcryDigest(int algorithm) : Algorithm(algorithm) {
        EnsureInitialised();
        Check(gcry_md_open(&Handle, algorithm, 0), "digest");
    }
    ~TGcryDigest() {
        if (Handle) gcry_md_close(Handle);
    }
    TGcryDigest(const TGcryDigest&) = delete;
    TGcryDigest& operator=(const TGcryDigest&) = delete;

    void Update(const void* data, size_t size) {
        if (size > 0) gcry_md_write(Handle, data, size);
    }
    template <typename TDigest>
    TDigest Final() {
        TDigest digest{};
        const unsigned char* value = gcry_md_read(Handle, Algorithm);
        if (!value) throw Exception("digest failed");
        std::copy(value, value + digest.size(), digest.begin());
        return digest;
    }

    int Algorithm;
    gcry_md_hd_t Handle = nullptr;
};

}  // namespace

template <>
struct TSHA256::TState : TGcryDigest {
    TState() : TGcryDigest(GCRY_MD_SHA256) {}
};
template <>
struct TMD5::TState : TGcryDigest {
    TState() : TGcryDigest(GCRY_MD_MD5) {}
};

#include "platform/PieceDigest.h"  // the members over the states above

// libgcrypt's ECB goes block by block; the processor's path is several
// times faster where it exists, the wide one twice that again (measured
// under Wine).
TAESEngine DefaultAESEngine() {
    if (AesWideAvailable()) return TAESEngine::WideProcessor;
    return AesNiAvailable() ? TAESEngine::Processor : TAESEngine::Library;
}

struct TAES128::TState {
    gcry_cipher_hd_t Handle = nullptr;
    std::unique_ptr<TAesNiSchedule> Processor;
    std::mutex Library;  // the library's handle serves one call at a time
    ~TState() {
        if (Handle) gcry_cipher_close(Handle);
    }
};

TAES128::TAES128(const TAESKey& key, TAESEngine engine) : FState(std::make_unique<TState>()) {
    if (engine != TAESEngine::Library) {
        FState->Processor = AesNiExpandKey(key.data(), engine == TAESEngine::WideProcessor);
        return;
    }
    EnsureInitialised();
    Check(gcry_cipher_open(&FState->Handle, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_ECB, 0), "cipher");
    Check(gcry_cipher_setkey(FState->Handle, key.data(), key.size()), "cipher key");
}

TAES128::~TAES128() = default;

void TAES128::Encipher(const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (blockCount == 0) return;
    if (FState->Processor) return AesNiEncipher(*FState->Processor, in, out, blockCount);
    std::lock_guard<std::mutex> lock(FState->Library);
    if (in == out) Check(gcry_cipher_encrypt(FState->Handle, out, blockCount * 16, nullptr, 0), "encipher");
    else Check(gcry_cipher_encrypt(FState->Handle, out, blockCount * 16, in, blockCount * 16), "encipher");
}

void TAES128::Decipher(const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (blockCount == 0) return;
    if (FState->Processor) return AesNiDecipher(*FState->Processor, in, out, blockCount);
    std::lock_guard<std::mutex> lock(FState->Library);
    if (in == out) Check(gcry_cipher_decrypt(FState->Handle, out, blockCount * 16, nullptr, 0), "decipher");
    else Check(gcry_cipher_decrypt(FState->Handle, out, blockCount * 16, in, blockCount * 16), "decipher");
}

std::vector<uint8_t> ModPowLE(const std::vector<uint8_t>& base,
                              const std::vector<uint8_t>& exponent,
                              const std::vector<uint8_t>& modulus) {
    EnsureInitialised();
    TMpi b = FromLE(base), e = FromLE(exponent), m = FromLE(modulus);
    if (gcry_mpi_cmp_ui(m.get(), 0) == 0) throw Exception("modulus is zero");
    TMpi r(gcry_mpi_new(0));
    gcry_mpi_powm(r.get(), b.get(), e.get(), m.get());
    unsigned char* be = nullptr;
    size_t length = 0;
    Check(gcry_mpi_aprint(GCRYMPI_FMT_USG, &be, &length, r.get()), "big number");
    std::vector<uint8_t> result(modulus.size());
    // aprint writes one zero byte for the value zero.
    for (size_t i = 0; i < length && i < result.size(); ++i) result[i] = be[length - 1 - i];
    gcry_free(be);
    return result;
}
