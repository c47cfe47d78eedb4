// Compression, checksums and signatures of the containers.
#include "Unit_ContainerBuilder.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <zlib.h>

namespace {

std::string FixedHex(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length, 0);
    return UpperCase(BytesToHex(bytes.data(), bytes.size()));
}

}  // namespace

size_t ModulusLength(const TSigningKey& key) {
    size_t k = key.Modulus.size();
    while (k > 0 && key.Modulus[k - 1] == 0) --k;
    return k;
}

std::string PublicModulusText(const TSigningKey& key) { return FixedHex(key.Modulus, 128); }
std::string PublicExponentText(const TSigningKey& key) {
    size_t length = key.PublicExponent.size();
    while (length > 0 && key.PublicExponent[length - 1] == 0) --length;
    if (length > 2) throw Exception("public exponent does not fit four hexadecimal digits");
    return FixedHex(key.PublicExponent, 2);
}

std::vector<uint8_t> SignatureBlock(const TMD5Digest& keyDigest, size_t modulusLength) {
    constexpr size_t kData = 16;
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
    std::vector<uint8_t> modulus(key.Modulus.begin(), key.Modulus.begin() + ModulusLength(key));
    const std::vector<uint8_t> s = ModPowLE(block, key.PrivateExponent, modulus);
    return FixedHex(s, 128);
}

std::string SignatureExtraBlock(const std::string& signatureText) {
    constexpr size_t kExtraSize = 256;
    if (signatureText.size() > kExtraSize) throw Exception("signature text longer than its block");
    std::string extra = signatureText;
    extra.resize(kExtraSize, '\0');
    return extra;
}

std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t size) {
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        throw Exception("compression failed");
    out.resize(length);
    return out;
}

TDataKey& TContainerBuilder::AddFile(const std::vector<uint8_t>& data) {
    const std::string name = "file" + std::to_string(Writer.Files.size());
    TWriterFile file{name, ZlibCompress(data.data(), data.size()), static_cast<int32_t>(data.size())};
    const TSHA256Digest sum = SHA256Digest(file.Data.data(), file.Data.size());
    Writer.Files.push_back(std::move(file));
    TDataKey& key = Writer.Root.AddKey(std::make_unique<TDataKey>(name));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("size", std::to_string(data.size())));
    return key;
}

TDataKey& TContainerBuilder::AddResource(const std::string& type, const std::string& name,
                                         const std::vector<uint8_t>& data) {
    TDataKey& key = AddFile(data);
    key.AddKey(std::make_unique<TStringDataKey>("type", Trim(AnsiUpperCase(type))));
    key.AddKey(std::make_unique<TStringDataKey>("name", Trim(AnsiUpperCase(name))));
    return key;
}

TDataKey& TContainerBuilder::AddPackageFile(const std::string& directory, const std::string& fileName,
                                            const std::vector<uint8_t>& data) {
    TDataKey& key = AddFile(data);
    key.AddKey(std::make_unique<TStringDataKey>("directory", directory));
    key.AddKey(std::make_unique<TStringDataKey>("filename", fileName));
    return key;
}

void TContainerBuilder::SetAutoRunCommand(const std::string& command) {
    Writer.Root.AddKey(std::make_unique<TStringDataKey>("autoruncommand", command));
}

std::string TContainerBuilder::Sign(const TSigningKey& key) {
    return SignBlock(SignatureBlock(Writer.KeyDigest(), ModulusLength(key)), key);
}

void TContainerBuilder::Save(TStream& target, const std::string& passPhrase, const TSigningKey& key) {
    Writer.SaveToStream(target, passPhrase, SignatureExtraBlock(Sign(key)));
}
