// Outside bytes as the plain key section of a well-formed container: enciphered
// with the known key and given a matching digest, so that the tree reader
// itself sees them. The first byte chooses the directory's entry count.
#include "foundation/Unit_CryptFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {
const std::string kPass = "fuzz";

void Walk(TDataKey& key) {
    std::string value;
    try { key.AsString(value); } catch (const Exception&) {}
    try { key.AsInteger(); } catch (const Exception&) {}
    try { key.AsFloat(); } catch (const Exception&) {}
    try { key.AsStream().GetSize(); } catch (const Exception&) {}
    key.HasKey(key.Name);
    for (auto& child : key.Keys) {
        key.GetKey(child->Name);
        Walk(*child);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t keyCount = data[0];
    const uint8_t* plain = data + 1;
    const size_t plainSize = size - 1;

    TAES128 aes(DataFileKey(kPass));
    const std::vector<uint8_t> section = EncipherPiece(aes, plain, plainSize);
    const std::vector<uint8_t> directory = EncipherPiece(aes, nullptr, 0);
    TDataFileHeader header;
    header.KeySectionEnd = static_cast<uint32_t>(TDataFileHeader::kSize + section.size());
    header.KeyPlainEnd = static_cast<uint32_t>(TDataFileHeader::kSize + plainSize);
    header.KeyCount = keyCount;
    header.KeyDigest = MD5Digest(plain, plainSize);
    header.FileDirOffset = header.KeySectionEnd;
    header.FileDirLength = static_cast<uint32_t>(directory.size());
    header.FileDirDigest = MD5Digest(nullptr, 0);

    TMemoryStream stream;
    header.Write(stream);
    stream.WriteBuffer(section.data(), static_cast<int32_t>(section.size()));
    stream.WriteBuffer(directory.data(), static_cast<int32_t>(directory.size()));
    try {
        std::string extra;
        stream.SetPosition(0);
        TDataFile file(stream, kPass, extra);
        Walk(file.Root());
    } catch (const std::exception&) {
    }
    return 0;
}
