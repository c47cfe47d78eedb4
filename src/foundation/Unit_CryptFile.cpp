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
    const void* end = std::memchr(field, 0, size);
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : size;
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
    if (const uint8_t* memory = stream.SharedBytes()) {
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

TDecipherStream::TDecipherStream(const TDecipherSource& source, int64_t offset, int64_t length,
                                 const uint8_t* plainLast)
    : FSource(&source), FOffset(offset) {
    Open(length / 16, plainLast);
}

TDecipherStream::TDecipherStream(TDecipherStream&& other) noexcept
    : FSource(other.FSource), FOffset(other.FOffset), FSize(other.FSize), FPosition(other.FPosition) {
    std::memcpy(FLast, other.FLast, 16);
}

void TDecipherStream::Open(int64_t blocks, const uint8_t* plainLast) {
    if (blocks < 1 || FOffset < 0 || FOffset + blocks * 16 > FSource->Container.GetSize()) FormatError();
    if (plainLast) std::memcpy(FLast, plainLast, 16);
    else DecipherBlocks(blocks - 1, 1, FLast);
    FSize = (blocks - 1) * 16 + (Valid() ? FLast[15] : 0);
}

// The last block: its length byte, and the writer's zero bytes after its data.
bool TDecipherStream::Valid() const {
    return FLast[15] <= 15 && std::all_of(FLast + FLast[15], FLast + 15, [](uint8_t b) { return b == 0; });
}

void TDecipherStream::DecipherBlocks(int64_t first, int64_t count, uint8_t* out) {
    const int64_t at = FOffset + first * 16;
    if (FSource->Memory) {
        FSource->AES.Decipher(FSource->Memory + at, out, static_cast<size_t>(count));
        return;
    }
    FSource->Container.SetPosition(at);
    if (FSource->Container.Read(out, static_cast<int32_t>(count * 16)) != count * 16) FormatError();
    FSource->AES.Decipher(out, out, static_cast<size_t>(count));
}

int32_t TDecipherStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || FPosition >= FSize) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, FSize - FPosition));
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    const int64_t blocks = Blocks();
    while (done < n) {
        const int64_t block = FPosition / 16, within = FPosition % 16;
        // Whole blocks before the last one go straight into the buffer.
        const int64_t whole = within == 0 ? std::min<int64_t>((n - done) / 16, blocks - 1 - block) : 0;
        if (whole > 0) {
            DecipherBlocks(block, whole, out + done);
            done += static_cast<int32_t>(whole * 16);
            FPosition += whole * 16;
            continue;
        }
        uint8_t plain[16];
        if (block == blocks - 1) std::memcpy(plain, FLast, 16);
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

TBinaryFileList::TBinaryFileList(TStream& container, const TAESKey& key)
    : FAES(std::make_unique<TAES128>(key)), FSource{container, container.SharedBytes(), *FAES} {}

void TBinaryFileList::Reserve(size_t count) {
    if (!FItems.empty()) throw Exception("the file list's room is reserved once, before its first file");
    FItems.reserve(count);
    FStreams.reserve(count);
}

void TBinaryFileList::AddFile(std::string name, int32_t size) {
    if (FItems.size() == FItems.capacity()) throw Exception("the file list has no room reserved");
    FItems.push_back(TBinaryFileKey(std::move(name), size));
}

const TDecipherStream& TBinaryFileList::MakeStream(size_t index, int64_t offset, int64_t length,
                                                   const uint8_t* plainLast) {
    if (index >= FItems.size() || index != FStreams.size()) throw Exception("file streams are made in order");
    TDecipherStream& made = FStreams.emplace_back(FSource, offset, length, plainLast);
    FItems[index].Stream = &made;
    return made;
}

namespace {

struct TPiece {
    int64_t Offset, Length;
};

// Where one file's enciphered bytes lie in the container.
struct TPlace {
    uint32_t Offset, Length;
};

// Refuses pieces that overlap each other.
void CheckSortedDisjoint(std::vector<TPiece> pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const TPiece& a, const TPiece& b) { return a.Offset < b.Offset; });
    for (size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i - 1].Offset + pieces[i - 1].Length > pieces[i].Offset)
            throw ELoadPWError("overlapping file data");
}

// Refuses a directory whose entries overlap each other or the container's
// other pieces. Taken in the writer's order (header, keys, files, directory,
// extra), a container as written is checked in one pass with nothing copied
// or sorted; one out of that order is sorted first.
void CheckDisjoint(const TDataFileHeader& header, const std::vector<TPlace>& places) {
    const size_t count = places.size() + 4;
    const auto piece = [&](size_t i) -> TPiece {
        if (i == 0) return {0, TDataFileHeader::kSize};
        if (i == 1) return {TDataFileHeader::kSize, int64_t(header.KeySectionEnd) - TDataFileHeader::kSize};
        if (i - 2 < places.size()) return {places[i - 2].Offset, places[i - 2].Length};
        if (i == count - 2) return {header.FileDirOffset, header.FileDirLength};
        return {header.ExtraOffset, header.ExtraLength};
    };
    TPiece previous{0, 0};
    for (size_t i = 0; i < count; ++i) {
        const TPiece next = piece(i);
        if (next.Length <= 0) continue;  // an empty piece takes no bytes
        if (next.Offset < previous.Offset) {
            std::vector<TPiece> pieces;
            pieces.reserve(count);
            for (size_t k = 0; k < count; ++k)
                if (piece(k).Length > 0) pieces.push_back(piece(k));
            CheckSortedDisjoint(std::move(pieces));
            return;
        }
        if (previous.Offset + previous.Length > next.Offset) throw ELoadPWError("overlapping file data");
        previous = next;
    }
}

// The file directory's stream; raises when it cannot hold the header's count of entries.
TDecipherStream OpenFileDirectory(const TDecipherSource& source, const TDataFileHeader& header) {
    if (header.FileDirLength / 16 * 16 > INT32_MAX) FormatError();
    TDecipherStream directory(source, header.FileDirOffset, header.FileDirLength);
    if (!directory.Valid() || directory.GetSize() != int64_t(header.FileCount) * kFileEntrySize)
        throw ELoadPWError("encryption error");
    return directory;
}

// Deciphers the file directory in cache-sized pieces into one reused buffer,
// hashing each piece as it comes and handing each entry to each; raises when
// the digest does not hold.
template <typename TEachEntry>
void ReadFileDirectory(TDecipherStream& directory, const TDataFileHeader& header, TEachEntry&& each) {
    TMD5 digest;
    constexpr int32_t kPiece = 64 * kFileEntrySize;  // 17 KB, whole entries
    const auto piece = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
    for (int32_t n; (n = directory.Read(piece.get(), kPiece)) > 0;) {
        digest.Update(piece.get(), static_cast<size_t>(n));
        for (const uint8_t* entry = piece.get(); entry < piece.get() + n; entry += kFileEntrySize) each(entry);
    }
    if (digest.Final() != header.FileDirDigest) throw ELoadPWError("checksum error");
}

}  // namespace

std::unique_ptr<TBinaryFileList> ReadBinaryFileList(TStream& stream, const TAESKey& key) {
    TDataFileHeader header;
    header.Read(stream);
    // One key schedule for the directory and every file; each file is deciphered when it is read.
    std::unique_ptr<TBinaryFileList> list(new TBinaryFileList(stream, key));
    TDecipherStream directory = OpenFileDirectory(list->FSource, header);
    // The directory holds that many entries, so the count is bounded by the container's size.
    list->Reserve(header.FileCount);
    std::vector<TPlace> places;
    places.reserve(header.FileCount);
    // Names and sizes go straight into the list; the places are checked once all are read.
    ReadFileDirectory(directory, header, [&](const uint8_t* entry) {
        list->AddFile(FieldName(entry, kFileNameSize), static_cast<int32_t>(GetU32(entry + 260)));
        places.push_back({GetU32(entry + 256), GetU32(entry + 268)});
    });

    const int64_t streamSize = stream.GetSize();
    for (const TPlace& place : places)
        if (place.Length < 16 || int64_t(place.Offset) + place.Length > streamSize)
            throw ELoadPWError("file data outside the container");
    CheckDisjoint(header, places);

    const uint8_t* memory = list->FSource.Memory;
    // The files' last blocks lie far apart in the container: they are
    // gathered a batch at a time and deciphered in one call, and the next
    // batch's are fetched while this batch's streams are made.
    constexpr size_t kBatch = 256;
    uint8_t last[kBatch * 16];
    const auto lastBlock = [&](size_t i) { return memory + places[i].Offset + (places[i].Length / 16 - 1) * 16; };
    for (size_t first = 0; first < places.size(); first += kBatch) {
        const size_t count = std::min(kBatch, places.size() - first);
        if (memory) {
            for (size_t k = 0; k < count; ++k) std::memcpy(last + 16 * k, lastBlock(first + k), 16);
            list->FAES->Decipher(last, last, count);
            for (size_t i = first + count; i < std::min(first + count + kBatch, places.size()); ++i)
                __builtin_prefetch(lastBlock(i));
        }
        for (size_t k = 0; k < count; ++k) {
            const TPlace& place = places[first + k];
            const TDecipherStream& data =
                list->MakeStream(first + k, place.Offset, place.Length, memory ? last + 16 * k : nullptr);
            if (!data.Valid()) throw ELoadPWError("encryption error");
        }
    }
    return list;
}
