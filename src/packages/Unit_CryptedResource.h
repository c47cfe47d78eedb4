// Signed, enciphered resource containers: files tagged with a type and a name,
// handed out one at a time.
#pragma once

#include "foundation/Unit_CryptFile.h"
#include "platform/Object.h"
#include "platform/Streams.h"

#include <memory>
#include <string>
#include <vector>

// The public half of the key pair that signs the containers, as two
// hexadecimal texts, least significant byte first.
struct TContainerPublicKey {
    std::string Modulus;   // 256 digits
    std::string Exponent;  // 4 digits
};

// What opens and checks a container: its pass phrase and the public key.
struct TContainerKeys {
    std::string PassPhrase;
    TContainerPublicKey PublicKey;
};

// The keys built into the program (ContainerPassPhrase, ContainerPublicKey).
// Each program registers its build's keys once, at start-up, before any
// container is opened; a second registration raises and changes nothing.
void RegisterBuiltInContainerKeys(const TContainerKeys& keys);
// The registered keys; raises when none were registered.
const TContainerKeys& BuiltInContainerKeys();

// The keys an object opens its containers with: those a caller (a test)
// supplies, else, when null, the program's registered keys. Objects made
// before start-up (the customisation) can hold one.
class TContainerKeysRef {
public:
    TContainerKeysRef(const TContainerKeys* keys = nullptr) : FKeys(keys) {}
    const TContainerKeys& operator*() const { return FKeys ? *FKeys : BuiltInContainerKeys(); }
    const TContainerKeys* operator->() const { return &**this; }

private:
    const TContainerKeys* FKeys;
};

// True when signatureText is a valid PKCS #1 v1.5 signature of the MD5 digest
// of the data file's checksum under the public key. Never raises.
bool VerifyContainerSignature(TDataFile& dataFile, const std::string& signatureText,
                              const TContainerPublicKey& publicKey);
bool VerifyContainerSignature(const TMD5Digest& keyDigest, const std::string& signatureText,
                              const TContainerPublicKey& publicKey);
inline bool VerifyContainerSignature(TDataFile& dataFile, const std::string& signatureText) {
    return VerifyContainerSignature(dataFile, signatureText, BuiltInContainerKeys().PublicKey);
}

// Raises "invalid file checksum: " + name when the key carries a "sha256"
// entry (or must carry one) that differs from the SHA-256 of the file's bytes.
void CheckFileChecksum(TDataKey& fileKey, TBinaryFileKey& file, bool required, const std::string& name = "");
// The same check against the file's digest, taken before (FileSHA256).
void CheckFileDigest(TDataKey& fileKey, const TSHA256Digest& digest, bool required, const std::string& name);
// The SHA-256 of a stream's bytes from its start, read in pieces of the
// piece buffer's size (the file is deciphered as it is read); the stream is
// left at its start.
TSHA256Digest FileSHA256(TStream& stream, std::vector<uint8_t>& piece);

// The file's unpacked size from its key's "size" entry (decimal text); false
// when the key has none. Raises "invalid file size: " + name for any other text.
bool RecordedFileSize(TDataKey& fileKey, uint64_t& size, const std::string& name);

// Opens the key tree of a signed container: the signature is checked over the
// key section before any key is built ("invalid signature"), so an unsigned
// tree costs no more than its own bytes.
std::unique_ptr<TDataFile> OpenSignedDataFile(TStream& source, const TContainerKeys& keys,
                                              std::string& signatureText);

// A container opened from the start of its stream and checked: the key
// section is deciphered, its signature checked ("invalid signature"), and
// only then are the key tree and the embedded files read. Every kind of
// container is opened through this one check. The caller keeps the stream
// alive.
class TSignedContainer : public TObject {
public:
    TSignedContainer(TStream& source, const TContainerKeys& keys);

    std::unique_ptr<TDataFile> DataFile;
    std::unique_ptr<TBinaryFileList> FileList;
    std::string SignatureText;
};

class TCryptedResource : public TSignedContainer {
public:
    TCryptedResource(TStream& source, const TContainerKeys& keys) : TSignedContainer(source, keys) {}
    explicit TCryptedResource(TStream& source) : TCryptedResource(source, BuiltInContainerKeys()) {}

    // Inflates the first file of that type and name (upper-cased and trimmed)
    // into target at its position, then rewinds target. False when none
    // matches. A file whose key records its size is held to that size.
    bool ExtractFile(const std::string& fileType, const std::string& fileName, TStream& target);
};
