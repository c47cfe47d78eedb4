// The enciphered "tGDF" data file: a tree of named, typed keys and a list of
// binary files, each piece enciphered with AES-128 and checked by MD5.
#pragma once

#include "foundation/Unit_StringObjMapRBTree.h"
#include "platform/Crypto.h"
#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Header layout (132 bytes, little-endian, not enciphered).
struct TDataFileHeader {
    static constexpr int32_t kSize = 132;
    uint32_t KeySectionEnd = 0;
    uint32_t KeyPlainEnd = 0;
    uint32_t KeyCount = 0;
    TMD5Digest KeyDigest{};
    uint32_t FileDirOffset = 0;
    uint32_t FileCount = 0;
    uint32_t FileDirLength = 0;
    TMD5Digest FileDirDigest{};
    uint32_t ExtraOffset = 0;
    uint32_t ExtraLength = 0;

    void Read(TStream& stream);   // from the stream's position 0
    void Write(TStream& target);  // with the magic "tGDF" and version 1
};

constexpr int32_t kKeyEntrySize = 48;
constexpr int32_t kKeyNameSize = 32;
constexpr int32_t kFileEntrySize = 272;
constexpr int32_t kFileNameSize = 256;

// The key of a data file: the MD5 digest of the pass phrase's bytes.
TAESKey DataFileKey(const std::string& passPhrase);

// Enciphers plain bytes with the length rule of the format: 16 * (n div 16 + 1)
// bytes, the last block carrying n mod 16 data bytes and that count in byte 15.
std::vector<uint8_t> EncipherPiece(TAES128& aes, const uint8_t* plain, size_t size);
// Deciphers length bytes at the stream's offset into target (replacing its
// contents). Raises ECipherError "Invalid file format" when the piece does not
// lie inside the stream; returns false when the last block's length byte is
// above 15 or its bytes between the data and the length byte are not zero.
bool DecipherPiece(TAES128& aes, TStream& stream, int64_t offset, int64_t length,
                   TMemoryStream& target);

// Where enciphered pieces are read from: the container, its bytes when it is
// held in memory (else null), and the cipher. Many streams share one.
struct TDecipherSource {
    TStream& Container;
    const uint8_t* Memory;
    TAES128& AES;
};

// The plain bytes of one enciphered piece, deciphered as they are read,
// straight into the reader's buffer: the container stays the only copy of the
// data in memory. Read-only; its source must outlive it, and the container's
// position is moved by every read.
class TDecipherStream : public TStream {
public:
    // Raises ECipherError "Invalid file format" when the piece does not lie
    // inside the container. The plain length comes from the last block;
    // Valid() is false when its length byte is above 15 or the bytes after
    // its data are not the writer's zero padding. plainLast, when given, is
    // the piece's last block already deciphered, for a caller that deciphers
    // the last blocks of many pieces in one call.
    TDecipherStream(const TDecipherSource& source, int64_t offset, int64_t length,
                    const uint8_t* plainLast = nullptr);
    // Movable, so that a list can hold many side by side.
    TDecipherStream(TDecipherStream&& other) noexcept;

    bool Valid() const;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FSize; }

private:
    // Checks the piece's place and takes its length from its plain last block.
    void Open(int64_t blocks, const uint8_t* plainLast);
    // Deciphers count whole blocks from block index first into out.
    void DecipherBlocks(int64_t first, int64_t count, uint8_t* out);
    // The piece's blocks: its plain bytes and the one whose last byte counts them.
    int64_t Blocks() const { return FSize / 16 + 1; }

    // Small, as a list holds one per file.
    const TDecipherSource* FSource;
    int64_t FOffset;
    int64_t FSize = 0;
    int64_t FPosition = 0;
    uint8_t FLast[16];  // the plain last block, deciphered once when the stream is made
};

// Key names are compared upper-cased (user's code page) and trimmed of codes
// up to 32 at both ends.
std::string NormaliseKeyName(const std::string& name);

class TDataKey : public TObject {
public:
    explicit TDataKey(std::string name);
    ~TDataKey() override;

    virtual void AsString(std::string& value);
    virtual int32_t AsInteger();
    virtual double AsFloat();
    virtual TStream& AsStream();
    virtual int32_t DataSize() { return 0; }
    virtual int32_t DataType() { return 0; }
    virtual void WriteData(TStream&) {}

    // Appends the key and indexes it under its normalised name; returns it.
    TDataKey& AddKey(std::unique_ptr<TDataKey> key);
    // Raises "key does not exist: " + name when no child has the name.
    TDataKey& GetKey(const std::string& name);
    bool HasKey(const std::string& name);
    void GetString(const std::string& name, std::string& value);

    std::string Name;
    std::vector<std::unique_ptr<TDataKey>> Keys;
    // The children by normalised name, made with the first child: most keys
    // of a file are leaves and cost no index.
    std::unique_ptr<TStringObjMapRBTree> Index;
};

class TStringDataKey : public TDataKey {
public:
    TStringDataKey(std::string name, std::string value)
        : TDataKey(std::move(name)), FValue(std::move(value)) {}
    void AsString(std::string& value) override { value = FValue; }
    int32_t DataSize() override { return static_cast<int32_t>(FValue.size()) + 1; }
    int32_t DataType() override { return 1; }
    void WriteData(TStream& target) override;

private:
    std::string FValue;
};

class TIntegerDataKey : public TDataKey {
public:
    TIntegerDataKey(std::string name, int32_t value) : TDataKey(std::move(name)), FValue(value) {}
    int32_t AsInteger() override { return FValue; }
    int32_t DataSize() override { return 4; }
    int32_t DataType() override { return 2; }
    void WriteData(TStream& target) override;

private:
    int32_t FValue;
};

class TFloatDataKey : public TDataKey {
public:
    TFloatDataKey(std::string name, double value) : TDataKey(std::move(name)), FValue(value) {}
    double AsFloat() override { return FValue; }
    int32_t DataSize() override { return 8; }
    int32_t DataType() override { return 3; }
    void WriteData(TStream& target) override;

private:
    double FValue;
};

class TStreamDataKey : public TDataKey {
public:
    // Copies size bytes from the source's position into the key's own stream.
    TStreamDataKey(std::string name, TStream& source, int32_t size);
    TStream& AsStream() override { return FValue; }
    int32_t DataSize() override { return static_cast<int32_t>(FValue.GetSize()); }
    int32_t DataType() override { return 4; }
    void WriteData(TStream& target) override;

private:
    TMemoryStream FValue;
};

// Called with the key section's checksum and the extra block once the key
// section is deciphered and its checksum holds, before any key is built; it
// raises to refuse the container (a signature check).
using TKeySectionCheck = std::function<void(const TMD5Digest& digest, const std::string& extra)>;

class TDataFile : public TObject {
public:
    // Reads a whole container (the stream at position 0); extra receives the
    // extra block's bytes.
    TDataFile(TStream& stream, const std::string& passPhrase, std::string& extra,
              const TKeySectionCheck& check = nullptr);

    TDataKey& Root() { return *FRoot; }
    TMD5Digest Digest{};

private:
    std::unique_ptr<TDataKey> FRoot;
};

class TBinaryFileList;

class TBinaryFileKey : public TObject {
public:
    TBinaryFileKey(std::string name, std::unique_ptr<TStream> stream, int32_t size)
        : Name(std::move(name)), Stream(stream.get()), Size(size), FOwned(std::move(stream)) {}
    TBinaryFileKey(std::string name, TStream& stream, int32_t size)
        : Name(std::move(name)), Stream(&stream), Size(size) {}
    bool OwnsStream() const { return FOwned != nullptr; }

    std::string Name;
    TStream* Stream;
    int32_t Size;

private:
    friend class TBinaryFileList;
    // A file whose stream the list that holds it gives once it is made.
    TBinaryFileKey(std::string name, int32_t size) : Name(std::move(name)), Stream(nullptr), Size(size) {}

    std::unique_ptr<TStream> FOwned;
};

// The files of a container, each read through a deciphering stream that the
// list holds itself, side by side with the others: no allocation per file.
class TBinaryFileList : public TObject {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TBinaryFileKey& GetItem(int32_t index) { return FItems.at(static_cast<size_t>(index)); }

private:
    friend std::unique_ptr<TBinaryFileList> ReadBinaryFileList(TStream& stream, const TAESKey& key);
    TBinaryFileList(TStream& container, const TAESKey& key);
    // Room for count files, made once before the first.
    void Reserve(size_t count);
    // Adds a file, its stream still to come; at most as many as reserved.
    void AddFile(std::string name, int32_t size);
    // Makes the stream of file index (the next without one) over its piece of the container.
    const TDecipherStream& MakeStream(size_t index, int64_t offset, int64_t length, const uint8_t* plainLast);

    // One key schedule for every file; it and the source outlive the streams that use them.
    std::unique_ptr<TAES128> FAES;
    TDecipherSource FSource;
    std::vector<TDecipherStream> FStreams;  // never grows past its reserve: the keys point into it
    std::vector<TBinaryFileKey> FItems;
};

// Reads every binary file of a container (the stream at position 0) with the
// 16-byte key; each file's stream deciphers its bytes as they are read
// (TDecipherStream), so the caller keeps the container stream alive while
// the list is used. Raises ELoadPWError on a damaged
// directory, and on entries that lie outside the stream or overlap each other
// or the header, key section, directory or extra block, so that the files
// never take more memory than the stream holds.
std::unique_ptr<TBinaryFileList> ReadBinaryFileList(TStream& stream, const TAESKey& key);
