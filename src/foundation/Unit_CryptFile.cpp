// Reading the "tGDF" data file: header, enciphered pieces, the key tree and
// the binary-file list.
#include "foundation/Unit_CryptFile.h"

#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes of a fixed-size name field up to its first zero byte.
std::string FieldName(const uint8_t* field, size_t size) {
    size_t length = 0;
    while (length < size && field[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

[[noreturn]] void FormatError() { throw ECipherError("Invalid file format"); }

}  // namespace

void TDataFileHeader::Read(TStream& stream) {
    uint8_t b[kSize];
    stream.SetPosition(0);
    stream.ReadBuffer(b, kSize);
    KeySectionEnd = GetU32(b + 12);
    KeyPlainEnd = GetU32(b + 16);
    KeyCount = GetU32(b + 20);
    std::memcpy(KeyDigest.data(), b + 24, 16);
    FileDirOffset = GetU32(b + 40);
    FileCount = GetU32(b + 44);
    FileDirLength = GetU32(b + 48);
    std::memcpy(FileDirDigest.data(), b + 52, 16);
    ExtraOffset = GetU32(b + 68);
    ExtraLength = GetU32(b + 72);
}

void TDataFileHeader::Write(TStream& target) {
    uint8_t b[kSize] = {'t', 'G', 'D', 'F'};
    PutU32(b + 4, 1);
    PutU32(b + 12, KeySectionEnd);
    PutU32(b + 16, KeyPlainEnd);
    PutU32(b + 20, KeyCount);
    std::memcpy(b + 24, KeyDigest.data(), 16);
    PutU32(b + 40, FileDirOffset);
    PutU32(b + 44, FileCount);
    PutU32(b + 48, FileDirLength);
    std::memcpy(b + 52, FileDirDigest.data(), 16);
    PutU32(b + 68, ExtraOffset);
    PutU32(b + 72, ExtraLength);
    target.WriteBuffer(b, kSize);
}

TAESKey DataFileKey(const std::string& passPhrase) { return MD5Digest(passPhrase); }

std::vector<uint8_t> EncipherPiece(TAES128& aes, const uint8_t* plain, size_t size) {
    const size_t blocks = size / 16 + 1;
    std::vector<uint8_t> out(blocks * 16, 0);
    if (size > 0) std::memcpy(out.data(), plain, size);
    out.back() = static_cast<uint8_t>(size % 16);
    aes.Encipher(out.data(), out.data(), blocks);
    return out;
}

bool DecipherPiece(TAES128& aes, TStream& stream, int64_t offset, int64_t length,
                   TMemoryStream& target) {
    const int64_t blocks = length / 16;
    if (blocks < 1 || offset < 0 || offset + blocks * 16 > stream.GetSize() ||
        blocks * 16 > INT32_MAX)
        FormatError();
    const auto bytes = static_cast<int32_t>(blocks * 16);
    target.Clear();
    target.SetSize(bytes);
    if (const uint8_t* memory = ContainerMemory(stream)) {
        aes.Decipher(memory + offset, target.Memory(), static_cast<size_t>(blocks));
    } else {
        stream.SetPosition(offset);
        if (stream.Read(target.Memory(), bytes) != bytes) FormatError();
        aes.Decipher(target.Memory(), target.Memory(), static_cast<size_t>(blocks));
    }
    const uint8_t rest = target.Memory()[bytes - 1];
    if (rest > 15) return false;
    // The writer fills the last block after its data with zero bytes; anything
    // else there is damage, not data.
    const uint8_t* last = target.Memory() + bytes - 16;
    if (std::any_of(last + rest, last + 15, [](uint8_t b) { return b != 0; })) return false;
    target.SetSize(bytes - 16 + rest);
    target.SetPosition(0);
    return true;
}

const uint8_t* ContainerMemory(TStream& container) { return container.SharedBytes(); }

TDecipherStream::TDecipherStream(TStream& container, std::shared_ptr<TAES128> aes, int64_t offset,
                                 int64_t length)
    : TDecipherStream(container, ContainerMemory(container), std::move(aes), offset, length) {}

TDecipherStream::TDecipherStream(TStream& container, const uint8_t* memory, std::shared_ptr<TAES128> aes,
                                 int64_t offset, int64_t length)
    : FContainer(container), FMemory(memory), FAES(std::move(aes)), FOffset(offset), FBlocks(length / 16) {
    Open(nullptr);
}

TDecipherStream::TDecipherStream(TStream& container, const uint8_t* memory, std::shared_ptr<TAES128> aes,
                                 int64_t offset, int64_t length, const uint8_t* plainLast)
    : FContainer(container), FMemory(memory), FAES(std::move(aes)), FOffset(offset), FBlocks(length / 16) {
    Open(plainLast);
}

TDecipherStream::TDecipherStream(TDecipherStream&& other) noexcept
    : FContainer(other.FContainer), FMemory(other.FMemory), FAES(std::move(other.FAES)), FOffset(other.FOffset),
      FBlocks(other.FBlocks), FSize(other.FSize), FPosition(other.FPosition), FValid(other.FValid) {
    std::memcpy(FLast, other.FLast, 16);
}

void TDecipherStream::Open(const uint8_t* plainLast) {
    if (FBlocks < 1 || FOffset < 0 || FOffset + FBlocks * 16 > FContainer.GetSize()) FormatError();
    // The last block: its length byte, and the writer's zero bytes after its data.
    if (plainLast) std::memcpy(FLast, plainLast, 16);
    else DecipherBlocks(FBlocks - 1, 1, FLast);
    FValid = FLast[15] <= 15 && std::all_of(FLast + FLast[15], FLast + 15, [](uint8_t b) { return b == 0; });
    FSize = (FBlocks - 1) * 16 + (FValid ? FLast[15] : 0);
}

void TDecipherStream::DecipherBlocks(int64_t first, int64_t count, uint8_t* out) {
    const int64_t at = FOffset + first * 16;
    if (FMemory) {
        FAES->Decipher(FMemory + at, out, static_cast<size_t>(count));
        return;
    }
    FContainer.SetPosition(at);
    if (FContainer.Read(out, static_cast<int32_t>(count * 16)) != count * 16) FormatError();
    FAES->Decipher(out, out, static_cast<size_t>(count));
}

int32_t TDecipherStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || FPosition >= FSize) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, FSize - FPosition));
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < n) {
        const int64_t block = FPosition / 16, within = FPosition % 16;
        // Whole blocks before the last one go straight into the buffer.
        const int64_t whole = within == 0 ? std::min<int64_t>((n - done) / 16, FBlocks - 1 - block) : 0;
        if (whole > 0) {
            DecipherBlocks(block, whole, out + done);
            done += static_cast<int32_t>(whole * 16);
            FPosition += whole * 16;
            continue;
        }
        uint8_t plain[16];
        if (block == FBlocks - 1) std::memcpy(plain, FLast, 16);
        else DecipherBlocks(block, 1, plain);
        const int64_t inBlock = std::min<int64_t>(16, FSize - block * 16);
        const auto take = static_cast<int32_t>(std::min<int64_t>(inBlock - within, n - done));
        std::memcpy(out + done, plain + within, static_cast<size_t>(take));
        done += take;
        FPosition += take;
    }
    return n;
}

int32_t TDecipherStream::Write(const void*, int32_t) { throw EWriteError("deciphered files cannot be written"); }

int64_t TDecipherStream::Seek(int64_t offset, TSeekOrigin origin) {
    FPosition = SeekedPosition(FPosition, FSize, offset, origin);
    return FPosition;
}

std::string NormaliseKeyName(const std::string& name) { return Trim(AnsiUpperCase(name)); }

// ---- keys

TDataKey::TDataKey(std::string name) : Name(std::move(name)) {}
TDataKey::~TDataKey() = default;

void TDataKey::AsString(std::string& value) {
    value.clear();
    throw Exception("There is no string value!");
}
int32_t TDataKey::AsInteger() { throw Exception("There is no Integer value!"); }
double TDataKey::AsFloat() { throw Exception("There is no float value!"); }
TStream& TDataKey::AsStream() { throw Exception("There is no stream value!"); }

TDataKey& TDataKey::AddKey(std::unique_ptr<TDataKey> key) {
    TDataKey& added = *key;
    Keys.push_back(std::move(key));
    if (!Index) Index = std::make_unique<TStringObjMapRBTree>();
    Index->Add(NormaliseKeyName(added.Name), &added);
    return added;
}

TDataKey& TDataKey::GetKey(const std::string& name) {
    TObject* found = nullptr;
    if (!Index || !Index->TryGetValue(NormaliseKeyName(name), found) || !found)
        throw Exception("key does not exist: " + name);
    return static_cast<TDataKey&>(*found);
}

bool TDataKey::HasKey(const std::string& name) {
    TObject* found = nullptr;
    return Index && Index->TryGetValue(NormaliseKeyName(name), found) && found;
}

void TDataKey::GetString(const std::string& name, std::string& value) {
    GetKey(name).AsString(value);
}

void TStringDataKey::WriteData(TStream& target) {
    target.WriteBuffer(FValue.c_str(), static_cast<int32_t>(FValue.size()) + 1);
}

void TIntegerDataKey::WriteData(TStream& target) {
    uint8_t b[4];
    PutU32(b, static_cast<uint32_t>(FValue));
    target.WriteBuffer(b, 4);
}

void TFloatDataKey::WriteData(TStream& target) {
    uint64_t bits;
    std::memcpy(&bits, &FValue, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    target.WriteBuffer(b, 8);
}

TStreamDataKey::TStreamDataKey(std::string name, TStream& source, int32_t size)
    : TDataKey(std::move(name)) {
    if (size > 0) FValue.CopyFrom(source, size);
    FValue.SetPosition(0);
}

void TStreamDataKey::WriteData(TStream& target) {
    FValue.SetPosition(0);
    target.CopyFrom(FValue, FValue.GetSize());
    FValue.SetPosition(0);
}

// ---- the key tree

namespace {

// Builds the tree from the key directory, depth first in pre-order.
class TKeyReader {
public:
    TKeyReader(TMemoryStream& section, uint32_t count)
        : FSection(section), FCount(count), FBase(int64_t(count) * kKeyEntrySize) {}

    std::unique_ptr<TDataKey> ReadKey(int depth) {
        // Real trees are a few levels deep; a deeper one is damage.
        constexpr int kMaxDepth = 64;
        if (FNext >= FCount || depth > kMaxDepth) throw Exception("Invalid file format");
        const uint8_t* entry = FSection.Memory() + int64_t(FNext++) * kKeyEntrySize;
        auto key = MakeKey(entry);
        const uint32_t children = GetU32(entry + 36);
        // The list is sized once; a damaged count cannot ask for more entries than the directory has.
        key->Keys.reserve(std::min(children, FCount - FNext));
        for (uint32_t child = children; child > 0; --child) key->AddKey(ReadKey(depth + 1));
        return key;
    }

private:
    std::unique_ptr<TDataKey> MakeKey(const uint8_t* entry) {
        std::string name = FieldName(entry, kKeyNameSize);
        const uint32_t type = GetU32(entry + 32), offset = GetU32(entry + 40), size = GetU32(entry + 44);
        auto value = [&](uint32_t length) {
            if (FBase + offset + length > FSection.GetSize()) throw Exception("Invalid file format");
            FSection.SetPosition(FBase + offset);
        };
        switch (type) {
        case 0: return std::make_unique<TDataKey>(std::move(name));
        case 1: {
            value(size);
            const char* text = reinterpret_cast<const char*>(FSection.Memory() + FBase + offset);
            return std::make_unique<TStringDataKey>(std::move(name),
                                                    std::string(text, size > 1 ? size - 1 : 0));
        }
        case 2: {
            value(4);
            return std::make_unique<TIntegerDataKey>(
                std::move(name), static_cast<int32_t>(GetU32(FSection.Memory() + FBase + offset)));
        }
        case 3: {
            value(8);
            uint64_t bits = 0;
            for (int i = 7; i >= 0; --i) bits = bits << 8 | FSection.Memory()[FBase + offset + i];
            double d;
            std::memcpy(&d, &bits, 8);
            return std::make_unique<TFloatDataKey>(std::move(name), d);
        }
        case 4:
            value(size);
            return std::make_unique<TStreamDataKey>(std::move(name), FSection, static_cast<int32_t>(size));
        default: throw Exception("Invalid data type");
        }
    }

    TMemoryStream& FSection;
    uint32_t FCount;
    int64_t FBase;
    uint32_t FNext = 0;
};

}  // namespace

TDataFile::TDataFile(TStream& stream, const std::string& passPhrase, std::string& extra,
                     const TKeySectionCheck& check)
    : FRoot(std::make_unique<TDataKey>("root")) {
    TDataFileHeader header;
    header.Read(stream);
    TAES128 aes(DataFileKey(passPhrase));
    TMemoryStream section;
    if (!DecipherPiece(aes, stream, TDataFileHeader::kSize,
                       int64_t(header.KeySectionEnd) - TDataFileHeader::kSize, section) ||
        section.GetSize() != int64_t(header.KeyPlainEnd) - TDataFileHeader::kSize)
        throw Exception("encryption error");
    if (MD5Digest(section.Memory(), static_cast<size_t>(section.GetSize())) != header.KeyDigest)
        throw Exception("checksum error");
    if (int64_t(header.KeyCount) * kKeyEntrySize > section.GetSize()) throw Exception("Invalid file format");
    Digest = header.KeyDigest;

    extra.clear();
    if (header.ExtraLength != 0) {
        if (int64_t(header.ExtraOffset) + header.ExtraLength > stream.GetSize()) FormatError();
        extra.resize(header.ExtraLength);
        stream.SetPosition(header.ExtraOffset);
        stream.ReadBuffer(extra.data(), static_cast<int32_t>(header.ExtraLength));
    }
    // Keys cost memory per entry: none is built before the caller accepts the section.
    if (check) check(Digest, extra);
    if (header.KeyCount >= 1) FRoot = TKeyReader(section, header.KeyCount).ReadKey(0);
}

// ---- binary files

void TBinaryFileList::Reserve(size_t count) {
    if (!FStreams.empty()) throw Exception("the file list's room is reserved once, before its first file");
    FItems.reserve(FItems.size() + count);
    FStreams.reserve(count);
}

void TBinaryFileList::AddDeciphered(std::string name, TDecipherStream stream, int32_t size) {
    if (FStreams.size() == FStreams.capacity()) throw Exception("the file list has no room reserved");
    FItems.emplace_back(std::move(name), FStreams.emplace_back(std::move(stream)), size);
}

namespace {

struct TPiece {
    int64_t Offset, Length;
};

// Refuses a directory whose entries overlap each other or the container's other pieces.
void CheckDisjoint(std::vector<TPiece> pieces) {
    const auto before = [](const TPiece& a, const TPiece& b) { return a.Offset < b.Offset; };
    // A writer lays the pieces out in order: then there is nothing to sort.
    if (!std::is_sorted(pieces.begin(), pieces.end(), before)) std::sort(pieces.begin(), pieces.end(), before);
    for (size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i - 1].Offset + pieces[i - 1].Length > pieces[i].Offset)
            throw ELoadPWError("overlapping file data");
}

// What the list needs of one directory entry.
struct TFileEntry {
    std::string Name;
    uint32_t Offset, Length, Size;
};

// Deciphers the file directory in cache-sized pieces into one reused buffer,
// hashing each piece as it comes and keeping only what the list needs of
// each entry. Raises as deciphering the directory whole would.
std::vector<TFileEntry> ReadFileDirectory(TStream& stream, const TDataFileHeader& header,
                                         const std::shared_ptr<TAES128>& aes) {
    if (header.FileDirLength / 16 * 16 > INT32_MAX) FormatError();
    TDecipherStream directory(stream, aes, header.FileDirOffset, header.FileDirLength);
    if (!directory.Valid() || directory.GetSize() != int64_t(header.FileCount) * kFileEntrySize)
        throw ELoadPWError("encryption error");
    std::vector<TFileEntry> entries;
    entries.reserve(header.FileCount);
    TMD5 digest;
    constexpr int32_t kPiece = 64 * kFileEntrySize;  // 17 KB, whole entries
    const auto piece = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
    for (int32_t n; (n = directory.Read(piece.get(), kPiece)) > 0;) {
        digest.Update(piece.get(), static_cast<size_t>(n));
        for (const uint8_t* entry = piece.get(); entry < piece.get() + n; entry += kFileEntrySize)
            entries.push_back({FieldName(entry, kFileNameSize), GetU32(entry + 256), GetU32(entry + 268),
                               GetU32(entry + 260)});
    }
    if (digest.Final() != header.FileDirDigest) throw ELoadPWError("checksum error");
    return entries;
}

}  // namespace

std::unique_ptr<TBinaryFileList> ReadBinaryFileList(TStream& stream, const TAESKey& key) {
    auto list = std::make_unique<TBinaryFileList>();
    TDataFileHeader header;
    header.Read(stream);
    // One key schedule for the directory and every file; each file is deciphered when it is read.
    auto shared = std::make_shared<TAES128>(key);
    std::vector<TFileEntry> entries = ReadFileDirectory(stream, header, shared);

    const int64_t streamSize = stream.GetSize();
    // In the writer's order (header, keys, files, directory, extra), so that
    // a container as written needs no sorting.
    std::vector<TPiece> pieces = {{0, TDataFileHeader::kSize},
                                  {TDataFileHeader::kSize, int64_t(header.KeySectionEnd) - TDataFileHeader::kSize}};
    pieces.reserve(entries.size() + 4);
    for (const TFileEntry& entry : entries) {
        const TPiece piece{entry.Offset, entry.Length};
        if (piece.Length < 16 || piece.Offset + piece.Length > streamSize)
            throw ELoadPWError("file data outside the container");
        pieces.push_back(piece);
    }
    pieces.push_back({header.FileDirOffset, header.FileDirLength});
    pieces.push_back({header.ExtraOffset, header.ExtraLength});
    std::erase_if(pieces, [](const TPiece& p) { return p.Length <= 0; });
    CheckDisjoint(std::move(pieces));

    const uint8_t* memory = ContainerMemory(stream);
    list->Reserve(entries.size());
    // The files' last blocks lie far apart in the container: they are
    // gathered a batch at a time and deciphered in one call.
    constexpr size_t kBatch = 256;
    uint8_t last[kBatch * 16];
    for (size_t first = 0; first < entries.size(); first += kBatch) {
        const size_t count = std::min(kBatch, entries.size() - first);
        if (memory) {
            for (size_t k = 0; k < count; ++k) {
                const TFileEntry& entry = entries[first + k];
                std::memcpy(last + 16 * k, memory + entry.Offset + (entry.Length / 16 - 1) * 16, 16);
            }
            shared->Decipher(last, last, count);
        }
        for (size_t k = 0; k < count; ++k) {
            TFileEntry& entry = entries[first + k];
            TDecipherStream data(stream, memory, shared, entry.Offset, entry.Length, memory ? last + 16 * k : nullptr);
            if (!data.Valid()) throw ELoadPWError("encryption error");
            list->AddDeciphered(std::move(entry.Name), std::move(data), static_cast<int32_t>(entry.Size));
        }
    }
    return list;
}
