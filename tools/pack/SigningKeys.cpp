// Key generation and PEM reading over OpenSSL.
#include "SigningKeys.h"

#include "platform/Crypto.h"
#include "platform/Exceptions.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Makes, reads and writes RSA keys through OpenSSL and turns them into the little-endian byte
// vectors the container code works with. Generating and loading both pass through FromKey, which
// refuses a key of the wrong size or exponent. A new key pair is written to temporary files first
// and renamed afterwards. The deleters tie each OpenSSL object to a unique_ptr, so it is freed
// when a check raises.
struct TPkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct TCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
struct TBnFree { void operator()(BIGNUM* b) const { BN_free(b); } };
struct TBioFree { void operator()(BIO* b) const { BIO_free(b); } };
using TPkey = std::unique_ptr<EVP_PKEY, TPkeyFree>;
using TBio = std::unique_ptr<BIO, TBioFree>;

// Adds the oldest error in OpenSSL's queue, or nothing when the queue is empty.
[[noreturn]] void Fail(const std::string& what) {
    char text[256] = "";
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw Exception(what + (text[0] ? std::string(": ") + text : ""));
}

// Returns the number least significant byte first and without padding, so 257 gives 01 01.
std::vector<uint8_t> Param(EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    // raw must start as null: OpenSSL then allocates the number, and the caller owns it.
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) Fail("key has no parameter " + std::string(name));
    std::unique_ptr<BIGNUM, TBnFree> bn(raw);
    std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(bn.get())));
    BN_bn2lebinpad(bn.get(), bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Knows both PEM forms, the PKCS#8 header and the older Proc-Type line. A file that cannot be read
// gives an empty text and so false.
bool IsEncryptedPem(const std::string& path) {
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("BEGIN ENCRYPTED PRIVATE KEY") != std::string::npos ||
           text.find("Proc-Type: 4,ENCRYPTED") != std::string::npos;
}

TPkey ReadKey(const std::string& path, bool privateOnly) {
    TBio bio(BIO_new_file(path.c_str(), "r"));
    if (!bio) Fail("cannot read key file " + path);
    const char* pass = std::getenv("VORLUME_SIGNING_KEY_PASSPHRASE");
    const bool encrypted = IsEncryptedPem(path);
    // Checked before parsing, so a missing pass phrase gets its own message.
    if (encrypted && (!pass || !*pass))
        throw Exception("the signing key is encrypted: set VORLUME_SIGNING_KEY_PASSPHRASE (" + path + ")");
    // With no callback, OpenSSL takes the last argument as the pass phrase. It is never null here,
    // because null would make OpenSSL prompt on the terminal.
    TPkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char*>(pass ? pass : "")));
    // Raised before the public key attempt below, which an encrypted file therefore never reaches.
    if (!key && encrypted)
        throw Exception("wrong pass phrase for the signing key in VORLUME_SIGNING_KEY_PASSPHRASE (" + path + ")");
    if (!key && !privateOnly) {
        // Drops the errors of the first attempt, so that Fail reports why the second one failed.
        ERR_clear_error();
        // The first attempt has consumed the file, so reading starts over.
        BIO_reset(bio.get());
        key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    }
    if (!key) Fail("no " + std::string(privateOnly ? "private " : "") + "RSA key in " + path);
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) throw Exception("not an RSA key: " + path);
    return key;
}

// withPrivate must be false for a key read from a public file, since that has no private exponent
// and Param would raise.
TSigningKey FromKey(EVP_PKEY* key, bool withPrivate, const std::string& path) {
    TSigningKey k;
    k.Modulus = Param(key, OSSL_PKEY_PARAM_RSA_N);
    k.PublicExponent = Param(key, OSSL_PKEY_PARAM_RSA_E);
    if (withPrivate) k.PrivateExponent = Param(key, OSSL_PKEY_PARAM_RSA_D);
    // ModulusLength counts bytes: 128 times 8 is 1024.
    if (ModulusLength(k) != 128) throw Exception("the key is not a 1024-bit RSA key");
    // The containers' format fixes the public exponent at 257.
    std::vector<uint8_t> e = k.PublicExponent;
    while (!e.empty() && e.back() == 0) e.pop_back();
    // 257 is 0x0101, hence two bytes of 01. The common 65537 would be 01 00 01 and is refused,
    // with its decimal value in the message.
    if (e != std::vector<uint8_t>{0x01, 0x01}) {
        std::unique_ptr<BIGNUM, TBnFree> bn(BN_lebin2bn(e.data(), static_cast<int>(e.size()), nullptr));
        char* text = bn ? BN_bn2dec(bn.get()) : nullptr;
        const std::string shown = text ? text : "not readable";
        // Allocated by BN_bn2dec, and freed only after shown has its own copy; null is allowed.
        OPENSSL_free(text);
        throw Exception("the public exponent of " + path + " is " + shown + "; containers need the exponent 257");
    }
    return k;
}

// Writes the key to file; failures name path, the file's final place.
void WritePem(const std::string& file, const std::string& path, EVP_PKEY* key, bool privatePart) {
    // A file created under this mask gets mode 0600. The mask belongs to the whole process, so it
    // is put back as soon as the file is open.
    const mode_t old = umask(077);
    TBio bio(BIO_new_file(file.c_str(), "w"));
    umask(old);
    if (!bio) Fail("cannot write " + path);
    const int ok = privatePart ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                               : PEM_write_bio_PUBKEY(bio.get(), key);
    // Output is buffered, so a full disk may show only at the flush.
    if (ok != 1 || BIO_flush(bio.get()) != 1) Fail("cannot write " + path);
}

// Temporary files beside the key files, renamed into place once all are
// written, so that a failure leaves neither half of a key pair behind.
class TKeyFiles {
public:
    void Write(const std::string& path, EVP_PKEY* key, bool privatePart) {
        const std::string temp = path + ".tmp" + std::to_string(getpid());
        // Noted before writing, so the destructor also removes a file that was only partly
        // written.
        FFiles.push_back({temp, path});
        WritePem(temp, path, key, privatePart);
    }
    void Commit() {
        // The temporary file lies in the same directory as its target, so the rename stays on one
        // file system; an existing file at path is replaced.
        for (const auto& [temp, path] : FFiles) std::filesystem::rename(temp, path);
        // Leaves the destructor nothing to remove.
        FFiles.clear();
    }
    ~TKeyFiles() {
        std::error_code ignored;
        for (const auto& file : FFiles) std::filesystem::remove(file.first, ignored);
    }

private:
    std::vector<std::pair<std::string, std::string>> FFiles;
};

}  // namespace

TSigningKey GenerateSigningKey(const std::string& privatePath, const std::string& publicPath) {
    std::unique_ptr<EVP_PKEY_CTX, TCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    std::unique_ptr<BIGNUM, TBnFree> exponent(BN_new());
    if (!ctx || !exponent || !BN_set_word(exponent.get(), 257) || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), 1024) != 1 ||
        EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), exponent.get()) != 1)
        Fail("key generation setup failed");
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_generate(ctx.get(), &raw) != 1) Fail("key generation failed");
    TPkey key(raw);
    // Converting first means the key passes the size and exponent checks before any file is
    // written.
    TSigningKey result = FromKey(key.get(), true, privatePath);
    TKeyFiles files;
    files.Write(privatePath, key.get(), true);
    if (!publicPath.empty()) files.Write(publicPath, key.get(), false);
    files.Commit();
    return result;
}

TSigningKey LoadSigningKey(const std::string& path) {
    TPkey key = ReadKey(path, true);
    return FromKey(key.get(), true, path);
}

// Accepts a private key file too; an encrypted one needs its pass phrase here as well, because
// ReadKey has to decrypt it.
TContainerPublicKey LoadPublicKey(const std::string& path) {
    TPkey key = ReadKey(path, false);
    const TSigningKey k = FromKey(key.get(), false, path);
    return {PublicModulusText(k), PublicExponentText(k)};
}

std::string KeyFingerprint(const std::string& path) {
    TPkey key = ReadKey(path, false);
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer and sets der; it has to be released with
    // OPENSSL_free.
    const int length = i2d_PUBKEY(key.get(), &der);
    if (length <= 0) Fail("cannot encode the public key of " + path);
    const TSHA256Digest digest = SHA256Digest(der, static_cast<size_t>(length));
    OPENSSL_free(der);
    return BytesToHex(digest.data(), digest.size());
}
