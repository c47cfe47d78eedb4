// Opening resource containers and checking their signatures.
#include "packages/Unit_CryptedResource.h"

#include "packages/Unit_ZlibStream.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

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

bool VerifyContainerSignature(TDataFile& dataFile, const std::string& signatureText,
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
        const TMD5Digest d = MD5Digest(dataFile.Digest.data(), dataFile.Digest.size());
        return std::equal(d.begin(), d.end(), m.begin());
    } catch (const std::exception&) {
        return false;
    }
}

void CheckFileChecksum(TDataKey& fileKey, TBinaryFileKey& file, bool required) {
    if (!fileKey.HasKey("sha256")) {
        if (required) throw Exception("invalid file checksum");
        return;
    }
    std::string expected;
    fileKey.GetString("sha256", expected);
    TStream& stream = *file.Stream;
    TMemoryStream* memory = dynamic_cast<TMemoryStream*>(&stream);
    std::vector<uint8_t> copy;
    const uint8_t* data = nullptr;
    size_t size = static_cast<size_t>(stream.GetSize());
    if (memory) {
        data = memory->Memory();
    } else {
        copy.resize(size);
        stream.SetPosition(0);
        stream.ReadBuffer(copy.data(), static_cast<int32_t>(size));
        data = copy.data();
    }
    const TSHA256Digest digest = SHA256Digest(data, size);
    if (LowerCase(expected) != BytesToHex(digest.data(), digest.size()))
        throw Exception("invalid file checksum");
}

TSignedContainer::TSignedContainer(TStream& source, const TContainerKeys& keys) {
    source.SetPosition(0);
    DataFile = std::make_unique<TDataFile>(source, keys.PassPhrase, SignatureText);
    const TAESKey key = DataFileKey(keys.PassPhrase);
    if (!VerifyContainerSignature(*DataFile, SignatureText, keys.PublicKey))
        throw Exception("invalid signature");
    source.SetPosition(0);
    FileList = ReadBinaryFileList(source, key);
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
        CheckFileChecksum(key, file, false);
        file.Stream->SetPosition(0);
        InflateStream(*file.Stream, target);
        target.SetPosition(0);
        return true;
    }
    return false;
}
