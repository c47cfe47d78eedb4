// Building the signed containers the installer reads: resource containers
// (files by type and name) and package files (files by directory and name,
// with an optional autorun command).
#pragma once

#include "Unit_DataFileWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An RSA key pair; every number little-endian (least significant byte first).
struct TSigningKey {
    std::vector<uint8_t> Modulus;
    std::vector<uint8_t> PublicExponent;
    std::vector<uint8_t> PrivateExponent;
};

// Bytes of the modulus without its high zero bytes.
size_t ModulusLength(const TSigningKey& key);
// The public half as the program's two hexadecimal texts: the modulus as 256
// digits and the exponent as 4, least significant byte first.
std::string PublicModulusText(const TSigningKey& key);
std::string PublicExponentText(const TSigningKey& key);

// The PKCS #1 v1.5 block over the MD5 digest of a key digest, as a
// little-endian number of the modulus' length: data bytes, 00, FF.., 01, 00.
std::vector<uint8_t> SignatureBlock(const TMD5Digest& keyDigest, size_t modulusLength);
// Raw RSA with the private exponent on a little-endian block; the result as
// the hexadecimal signature text (byte 0 first), 256 digits.
std::string SignBlock(const std::vector<uint8_t>& block, const TSigningKey& key);
// The extra block that carries a signature text: 256 bytes.
std::string SignatureExtraBlock(const std::string& signatureText);

// Makes zlib streams (RFC 1950), each holding no spare capacity: libdeflate
// at its strongest level in the host build, zlib at its default level in the
// Windows build (which has no libdeflate). zlib inflates both. One thread
// uses it at a time; it keeps its state and scratch buffer from stream to
// stream (libdeflate's state takes up to 9 MB).
class TZlibCompressor {
public:
    TZlibCompressor();
    ~TZlibCompressor();
    TZlibCompressor(TZlibCompressor&&) noexcept;
    std::vector<uint8_t> Compress(const uint8_t* data, size_t size);

private:
    struct TState;
    std::unique_ptr<TState> FState;  // made with the first stream
};

// One zlib stream, made with a compressor of its own.
std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t size);

// A file of a package, read only when it is compressed.
struct TPackageSource {
    std::string Directory;
    std::string FileName;
    std::function<std::vector<uint8_t>()> Read;
};

class TContainerBuilder {
public:
    // Compresses the bytes into embedded file i and returns its key "file" + i,
    // which already carries the "sha256" entry (of the compressed bytes) and
    // the "size" entry (the unpacked length in decimal).
    TDataKey& AddFile(const std::vector<uint8_t>& data);
    // A resource file: type and name stored upper-cased and trimmed.
    TDataKey& AddResource(const std::string& type, const std::string& name,
                          const std::vector<uint8_t>& data);
    // A package file below the installation directory.
    TDataKey& AddPackageFile(const std::string& directory, const std::string& fileName,
                             const std::vector<uint8_t>& data);
    // The same for many files, read and compressed on every core at once (at
    // most kMaxCompressingThreads, each with its own compressor) and added in
    // their order. The first file in order that fails raises its error once
    // all have stopped; then nothing is added.
    void AddPackageFiles(const std::vector<TPackageSource>& sources);
    void SetAutoRunCommand(const std::string& command);

    // The signature text over the key tree as it stands now.
    std::string Sign(const TSigningKey& key);
    // Signs and writes the container.
    void Save(TStream& target, const std::string& passPhrase, const TSigningKey& key);

    TDataFileWriter Writer;

    // Each compressor takes up to 9 MB: making a package takes no more memory
    // on a machine with many cores.
    static constexpr int32_t kMaxCompressingThreads = 8;

private:
    TDataKey& AddCompressed(std::vector<uint8_t> compressed, size_t plainSize);
    static TDataKey& AddPlace(TDataKey& key, const std::string& directory, const std::string& fileName);

    TZlibCompressor FCompressor;  // for the files added one at a time
};
