// Cryptographic primitives of the containers: digests, the AES-128 block
// cipher in ECB mode and modular exponentiation of big numbers. OpenSSL in
// the host build, libgcrypt in the Windows build.
#pragma once

#include "platform/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA256Digest = std::array<uint8_t, 32>;
using TAESKey = std::array<uint8_t, 16>;

// The error of the block cipher layer: enciphered data that is cut short.
class ECipherError : public Exception { public: using Exception::Exception; };

TMD5Digest MD5Digest(const void* data, size_t size);
TMD5Digest MD5Digest(const std::string& text);
TSHA256Digest SHA256Digest(const void* data, size_t size);

// A digest over bytes that arrive in pieces: MD5 or SHA-256, by the digest
// type (instantiated for those two only).
template <typename TDigest>
class TPieceDigest {
public:
    TPieceDigest();
    ~TPieceDigest();
    TPieceDigest(const TPieceDigest&) = delete;
    TPieceDigest& operator=(const TPieceDigest&) = delete;

    void Update(const void* data, size_t size);
    // The digest of everything given; the object is then used up.
    TDigest Final();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
using TMD5 = TPieceDigest<TMD5Digest>;
using TSHA256 = TPieceDigest<TSHA256Digest>;

// Who computes AES: the crypto library, or the processor's AES instructions
// through our own bulk path, four blocks at a time or, with their vector
// forms, eight.
enum class TAESEngine { Library, Processor, WideProcessor };
// The engines this machine can run, the library first.
std::vector<TAESEngine> AvailableAESEngines();
// "Library", "Processor", "WideProcessor".
std::string AESEngineName(TAESEngine engine);
// The faster engine of this build where the machine has it (measured): the
// wide path; else the processor in the Windows build (the library there works
// block by block) and the library in the host build.
TAESEngine DefaultAESEngine();

// AES-128 in ECB mode with a key expanded once; each call works on any
// number of whole 16-byte blocks (in and out may be the same buffer).
// Several threads may call one object at once.
class TAES128 {
public:
    explicit TAES128(const TAESKey& key) : TAES128(key, DefaultAESEngine()) {}
    // Raises Exception when the machine cannot run that engine.
    TAES128(const TAESKey& key, TAESEngine engine);
    ~TAES128();
    TAES128(const TAES128&) = delete;
    TAES128& operator=(const TAES128&) = delete;

    void Encipher(const uint8_t* in, uint8_t* out, size_t blockCount);
    void Decipher(const uint8_t* in, uint8_t* out, size_t blockCount);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// base ^ exponent mod modulus; all numbers are little-endian byte strings
// (least significant byte first). The result has as many bytes as the
// modulus. Raises Exception for a zero modulus.
std::vector<uint8_t> ModPowLE(const std::vector<uint8_t>& base,
                              const std::vector<uint8_t>& exponent,
                              const std::vector<uint8_t>& modulus);

// Lower-case hexadecimal text of bytes, in their order, and back; HexToBytes
// raises EConvertError unless the text is pairs of hexadecimal digits.
std::string BytesToHex(const uint8_t* data, size_t size);
std::vector<uint8_t> HexToBytes(const std::string& text);
