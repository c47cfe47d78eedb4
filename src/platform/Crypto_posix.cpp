// The crypto layer over OpenSSL's libcrypto (host build).
#include "platform/Crypto.h"

#include "platform/AesNi.h"
#include "platform/Exceptions.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

template <typename TDigest>
TDigest Digest(const EVP_MD* md, const void* data, size_t size) {
    TDigest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest.data(), &length, md, nullptr) != 1 || length != digest.size())
        throw Exception("digest failed");
    return digest;
}

struct TBnFree { void operator()(BIGNUM* b) const { BN_free(b); } };
struct TBnCtxFree { void operator()(BN_CTX* c) const { BN_CTX_free(c); } };
using TBigNum = std::unique_ptr<BIGNUM, TBnFree>;

TBigNum FromLE(const std::vector<uint8_t>& bytes) {
    TBigNum n(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    if (!n) throw Exception("big number allocation failed");
    return n;
}

}  // namespace

TMD5Digest MD5Digest(const void* data, size_t size) {
    return Digest<TMD5Digest>(EVP_md5(), data, size);
}

TSHA256Digest SHA256Digest(const void* data, size_t size) {
    return Digest<TSHA256Digest>(EVP_sha256(), data, size);
}

namespace {

// One digest context, started for its algorithm.
struct TEvpDigest {
    explicit TEvpDigest(const EVP_MD* md) : Context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!Context || EVP_DigestInit_ex(Context.get(), md, nullptr) != 1) throw Exception("digest failed");
    }

    void Update(const void* data, size_t size) {
        if (size > 0 && EVP_DigestUpdate(Context.get(), data, size) != 1) throw Exception("digest failed");
    }
    template <typename TDigest>
    TDigest Final() {
        TDigest digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(Context.get(), digest.data(), &length) != 1 || length != digest.size())
            throw Exception("digest failed");
        return digest;
    }

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context;
};

}  // namespace

template <>
struct TSHA256::TState : TEvpDigest {
    TState() : TEvpDigest(EVP_sha256()) {}
};
template <>
struct TMD5::TState : TEvpDigest {
    TState() : TEvpDigest(EVP_md5()) {}
};

#include "platform/PieceDigest.h"  // the members over the states above

// OpenSSL's ECB already works on many blocks at once with the processor's
// help, but not with the vector forms of its instructions, which the wide
// path uses at about twice its speed.
TAESEngine DefaultAESEngine() { return AesWideAvailable() ? TAESEngine::WideProcessor : TAESEngine::Library; }

struct TAES128::TState {
    EVP_CIPHER_CTX* Encrypt = nullptr;
    EVP_CIPHER_CTX* Decrypt = nullptr;
    std::unique_ptr<TAesNiSchedule> Processor;
    std::mutex Library;  // the library's contexts serve one call at a time
    ~TState() {
        EVP_CIPHER_CTX_free(Encrypt);
        EVP_CIPHER_CTX_free(Decrypt);
    }
};

TAES128::TAES128(const TAESKey& key, TAESEngine engine) : FState(std::make_unique<TState>()) {
    if (engine != TAESEngine::Library) {
        FState->Processor = AesNiExpandKey(key.data(), engine == TAESEngine::WideProcessor);
        return;
    }
    FState->Encrypt = EVP_CIPHER_CTX_new();
    FState->Decrypt = EVP_CIPHER_CTX_new();
    if (!FState->Encrypt || !FState->Decrypt ||
        EVP_EncryptInit_ex(FState->Encrypt, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_DecryptInit_ex(FState->Decrypt, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1)
        throw Exception("cipher initialisation failed");
    EVP_CIPHER_CTX_set_padding(FState->Encrypt, 0);
    EVP_CIPHER_CTX_set_padding(FState->Decrypt, 0);
}

TAES128::~TAES128() = default;

namespace {
// One update call per piece of at most INT_MAX bytes (in whole blocks).
void Run(EVP_CIPHER_CTX* ctx, const uint8_t* in, uint8_t* out, size_t blockCount, bool encrypt) {
    constexpr size_t kMaxBlocks = (INT_MAX / 16);
    while (blockCount > 0) {
        const size_t blocks = std::min(blockCount, kMaxBlocks);
        int written = 0;
        const int length = static_cast<int>(blocks * 16);
        const int ok = encrypt ? EVP_EncryptUpdate(ctx, out, &written, in, length)
                               : EVP_DecryptUpdate(ctx, out, &written, in, length);
        if (ok != 1 || written != length) throw Exception("cipher operation failed");
        in += length;
        out += length;
        blockCount -= blocks;
    }
}
}  // namespace

void TAES128::Encipher(const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (FState->Processor) return AesNiEncipher(*FState->Processor, in, out, blockCount);
    std::lock_guard<std::mutex> lock(FState->Library);
    Run(FState->Encrypt, in, out, blockCount, true);
}

void TAES128::Decipher(const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (FState->Processor) return AesNiDecipher(*FState->Processor, in, out, blockCount);
    std::lock_guard<std::mutex> lock(FState->Library);
    Run(FState->Decrypt, in, out, blockCount, false);
}

std::vector<uint8_t> ModPowLE(const std::vector<uint8_t>& base,
                              const std::vector<uint8_t>& exponent,
                              const std::vector<uint8_t>& modulus) {
    TBigNum b = FromLE(base), e = FromLE(exponent), m = FromLE(modulus), r(BN_new());
    std::unique_ptr<BN_CTX, TBnCtxFree> ctx(BN_CTX_new());
    if (!r || !ctx) throw Exception("big number allocation failed");
    if (BN_is_zero(m.get())) throw Exception("modulus is zero");
    if (BN_mod_exp(r.get(), b.get(), e.get(), m.get(), ctx.get()) != 1)
        throw Exception("modular exponentiation failed");
    std::vector<uint8_t> result(modulus.size());
    if (BN_bn2lebinpad(r.get(), result.data(), static_cast<int>(result.size())) < 0)
        throw Exception("modular exponentiation failed");
    return result;
}
