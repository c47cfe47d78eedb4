// Opening resource containers and checking their signatures.
#include "packages/Unit_CryptedResource.h"

#include "packages/Unit_ZlibStream.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<TContainerKeys>& RegisteredKeys() {
    static std::optional<TContainerKeys> keys;
    return keys;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes from pairs of hexadecimal digits, skipping any other character.
std::vector<uint8_t> LenientHex(const std::string& text, size_t maxBytes) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
            continue;
        }
        if (bytes.size() == maxBytes) break;
        bytes.push_back(static_cast<uint8_t>(high * 16 + d));
        high = -1;
    }
    return bytes;
}

bool LessThan(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Both little-endian and of the same length.
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i];
    return false;
}

}  // namespace

void RegisterBuiltInContainerKeys(const TContainerKeys& keys) {
    if (RegisteredKeys()) throw Exception("the program's container keys are registered already");
    RegisteredKeys() = keys;
}

const TContainerKeys& BuiltInContainerKeys() {
    if (!RegisteredKeys()) throw Exception("the program's container keys were not registered");
    return *RegisteredKeys();
}

bool VerifyContainerSignature(TDataFile& dataFile, const std::string& signatureText,
                              const TContainerPublicKey& publicKey) {
    return VerifyContainerSignature(dataFile.Digest, signatureText, publicKey);
}

bool VerifyContainerSignature(const TMD5Digest& keyDigest, const std::string& signatureText,
                              const TContainerPublicKey& publicKey) {
    try {
        std::vector<uint8_t> n = LenientHex(publicKey.Modulus, 512), e = LenientHex(publicKey.Exponent, 512);
        while (!n.empty() && n.back() == 0) n.pop_back();
        const size_t k = n.size();
        constexpr size_t kData = 16, kMinPadding = 8;
        if (k < kData + kMinPadding + 3 || k > 128) return false;
        std::vector<uint8_t> s = LenientHex(signatureText, 128);
        while (!s.empty() && s.back() == 0) s.pop_back();
        if (s.size() > k) return false;  // not below the modulus
        s.resize(k, 0);
        if (!LessThan(s, n)) return false;
        const std::vector<uint8_t> m = ModPowLE(s, e, n);
        // Expected block, most significant byte first: 00 01 FF.. 00 data,
        // with data byte 0 as the least significant byte.
        if (m[k - 1] != 0x00 || m[k - 2] != 0x01 || m[kData] != 0x00) return false;
        if (!std::all_of(m.begin() + kData + 1, m.end() - 2, [](uint8_t b) { return b == 0xFF; }))
            return false;
        const TMD5Digest d = MD5Digest(keyDigest.data(), keyDigest.size());
        return std::equal(d.begin(), d.end(), m.begin());
    } catch (const std::exception&) {
        return false;
    }
}

void CheckFileChecksum(TDataKey& fileKey, TBinaryFileKey& file, bool required, const std::string& name) {
    if (!fileKey.HasKey("sha256")) return CheckFileDigest(fileKey, {}, required, name);
    // In pieces that stay in the cache.
    std::vector<uint8_t> piece(65536);
    CheckFileDigest(fileKey, FileSHA256(*file.Stream, piece), required, name);
}

void CheckFileDigest(TDataKey& fileKey, const TSHA256Digest& digest, bool required, const std::string& name) {
    const std::string failure = "invalid file checksum" + (name.empty() ? "" : ": " + PrintableText(name));
    if (!fileKey.HasKey("sha256")) {
        if (required) throw Exception(failure);
        return;
    }
    std::string expected;
    fileKey.GetString("sha256", expected);
    if (LowerCase(expected) != BytesToHex(digest.data(), digest.size())) throw Exception(failure);
}

TSHA256Digest FileSHA256(TStream& stream, std::vector<uint8_t>& piece) {
    TSHA256 sum;
    stream.SetPosition(0);
    for (int32_t n; (n = stream.Read(piece.data(), static_cast<int32_t>(piece.size()))) > 0;)
        sum.Update(piece.data(), static_cast<size_t>(n));
    stream.SetPosition(0);
    return sum.Final();
}

bool RecordedFileSize(TDataKey& fileKey, uint64_t& size, const std::string& name) {
    if (!fileKey.HasKey("size")) return false;
    std::string text;
    fileKey.GetString("size", text);
    size = 0;
    // Any decimal number below 2^64 - 1; no sign, blank or other character.
    bool valid = !text.empty();
    for (const char c : text) {
        if (c < '0' || c > '9' || size > (UINT64_MAX - 1 - uint64_t(c - '0')) / 10) {
            valid = false;
            break;
        }
        size = size * 10 + uint64_t(c - '0');
    }
    if (!valid) throw Exception("invalid file size: " + PrintableText(name));
    return true;
}

std::unique_ptr<TDataFile> OpenSignedDataFile(TStream& source, const TContainerKeys& keys,
                                              std::string& signatureText) {
    source.SetPosition(0);
    return std::make_unique<TDataFile>(
        source, keys.PassPhrase, signatureText, [&](const TMD5Digest& digest, const std::string& extra) {
            if (!VerifyContainerSignature(digest, extra, keys.PublicKey)) throw Exception("invalid signature");
        });
}

TSignedContainer::TSignedContainer(TStream& source, const TContainerKeys& keys) {
    try {
        DataFile = OpenSignedDataFile(source, keys, SignatureText);
        source.SetPosition(0);
        FileList = ReadBinaryFileList(source, DataFileKey(keys.PassPhrase));
    } catch (const std::bad_alloc&) {
        throw Exception("not enough memory to open a container of " + std::to_string(source.GetSize()) + " bytes");
    }
}

bool TCryptedResource::ExtractFile(const std::string& fileType, const std::string& fileName,
                                   TStream& target) {
    const std::string type = Trim(AnsiUpperCase(fileType)), name = Trim(AnsiUpperCase(fileName));
    for (int32_t i = 0; i < FileList->Count(); ++i) {
        TDataKey& key = DataFile->Root().GetKey("file" + std::to_string(i));
        std::string entryType, entryName;
        key.GetString("type", entryType);
        key.GetString("name", entryName);
        if (entryType != type || entryName != name) continue;
        TBinaryFileKey& file = FileList->GetItem(i);
        const std::string what = type + "/" + name;
        CheckFileChecksum(key, file, false, what);
        file.Stream->SetPosition(0);
        uint64_t size = 0;
        try {
            if (RecordedFileSize(key, size, what)) InflateStream(*file.Stream, target, size, what);
            else InflateStream(*file.Stream, target);
        } catch (const std::bad_alloc&) {
            throw Exception("not enough memory to unpack " + PrintableText(what));
        }
        target.SetPosition(0);
        return true;
    }
    return false;
}
