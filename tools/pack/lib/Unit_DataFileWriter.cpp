// Serialising the key tree and enciphering the pieces of a data file.
#include "Unit_DataFileWriter.h"

#include "platform/Exceptions.h"

#include <cstring>

namespace {

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Checked32(uint64_t value) {
    if (value > UINT32_MAX) throw Exception("container larger than 4 GiB");
    return static_cast<uint32_t>(value);
}

void CountKeys(TDataKey& key, uint32_t& count) {
    ++count;
    for (auto& child : key.Keys) CountKeys(*child, count);
}

// Directory entries in pre-order; values appended to the data area.
void WriteKey(TDataKey& key, std::vector<uint8_t>& directory, TMemoryStream& data) {
    if (key.Name.size() > kKeyNameSize) throw Exception("key name too long: " + key.Name);
    uint8_t entry[kKeyEntrySize] = {};
    std::memcpy(entry, key.Name.data(), key.Name.size());
    PutU32(entry + 32, static_cast<uint32_t>(key.DataType()));
    PutU32(entry + 36, static_cast<uint32_t>(key.Keys.size()));
    PutU32(entry + 40, Checked32(static_cast<uint64_t>(data.GetPosition())));
    PutU32(entry + 44, static_cast<uint32_t>(key.DataSize()));
    key.WriteData(data);
    directory.insert(directory.end(), entry, entry + kKeyEntrySize);
    for (auto& child : key.Keys) WriteKey(*child, directory, data);
}

uint32_t EncipheredLength(size_t plain) { return Checked32((plain / 16 + 1) * 16); }

void Put(TStream& target, const std::vector<uint8_t>& bytes) {
    target.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace

std::vector<uint8_t> TDataFileWriter::PlainKeySection() {
    std::vector<uint8_t> directory;
    TMemoryStream data;
    WriteKey(Root, directory, data);
    directory.insert(directory.end(), data.Memory(), data.Memory() + data.GetSize());
    return directory;
}

TMD5Digest TDataFileWriter::KeyDigest() {
    const std::vector<uint8_t> plain = PlainKeySection();
    return MD5Digest(plain.data(), plain.size());
}

void TDataFileWriter::SaveToStream(TStream& target, const std::string& passPhrase,
                                   const std::string& extra) {
    uint32_t keyCount = 0;
    CountKeys(Root, keyCount);
    SaveWithKeySection(target, passPhrase, extra, PlainKeySection(), keyCount);
}

void TDataFileWriter::SaveWithKeySection(TStream& target, const std::string& passPhrase,
                                         const std::string& extra, const std::vector<uint8_t>& keyPlain,
                                         uint32_t keyCount) {
    TAES128 aes(DataFileKey(passPhrase));
    TDataFileHeader header;
    header.KeyCount = keyCount;
    header.KeyDigest = MD5Digest(keyPlain.data(), keyPlain.size());
    header.KeySectionEnd = Checked32(uint64_t(TDataFileHeader::kSize) + EncipheredLength(keyPlain.size()));
    header.KeyPlainEnd = Checked32(uint64_t(TDataFileHeader::kSize) + keyPlain.size());

    // The binary-file directory, with each file's place after the key section.
    std::vector<uint8_t> directory(Files.size() * kFileEntrySize, 0);
    uint64_t offset = header.KeySectionEnd;
    for (size_t i = 0; i < Files.size(); ++i) {
        const TWriterFile& f = Files[i];
        if (f.Name.size() > kFileNameSize) throw Exception("file name too long: " + f.Name);
        uint8_t* entry = directory.data() + i * kFileEntrySize;
        std::memcpy(entry, f.Name.data(), f.Name.size());
        PutU32(entry + 256, Checked32(offset));
        PutU32(entry + 260, static_cast<uint32_t>(f.Size));
        PutU32(entry + 268, EncipheredLength(f.Data.size()));
        offset += EncipheredLength(f.Data.size());
    }
    header.FileDirOffset = Checked32(offset);
    header.FileCount = static_cast<uint32_t>(Files.size());
    header.FileDirLength = EncipheredLength(directory.size());
    header.FileDirDigest = MD5Digest(directory.data(), directory.size());
    header.ExtraOffset = extra.empty() ? 0 : Checked32(offset + header.FileDirLength);
    header.ExtraLength = static_cast<uint32_t>(extra.size());

    header.Write(target);
    Put(target, EncipherPiece(aes, keyPlain.data(), keyPlain.size()));
    for (const TWriterFile& f : Files) Put(target, EncipherPiece(aes, f.Data.data(), f.Data.size()));
    Put(target, EncipherPiece(aes, directory.data(), directory.size()));
    target.WriteBuffer(extra.data(), static_cast<int32_t>(extra.size()));
}
