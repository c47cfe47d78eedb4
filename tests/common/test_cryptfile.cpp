// The "tGDF" data file: the length rule, the key tree and its names, the
// binary-file list and every failure of the reader.
#include "ContainerFixtures.h"
#include "TempDirectory.h"
#include "Unit_DataFileWriter.h"
#include "foundation/Unit_CryptFile.h"
#include "foundation/Unit_UniCode.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

// Writes data files with TDataFileWriter, reads them back through TDataFile and
// ReadBinaryFileList, and damages chosen bytes to pin down the resulting errors. The single pass
// phrase kPass serves the writer, the reader and the bare cipher, so a test can decipher or
// re-encipher one piece on its own. Save returns a rewound memory stream, Open rewinds it again
// and builds the key tree, and the binary files are listed separately with the key from
// DataFileKey. A test that edits the plain key section or file directory needs a matching digest
// as well, or a checksum error would hide the failure it is after.
const std::string kPass = "data file pass";

// Copies the bytes, so the offset needs no alignment, but offset + 4 must lie within the stream.
// Header offsets used below: 12 end of the key section, 16 end of its plain bytes, 20 key count,
// 40, 44 and 48 offset, count and length of the file directory, 68 and 72 offset and length of the
// extra block.
uint32_t U32At(TMemoryStream& s, size_t offset) {
    uint32_t v;
    std::memcpy(&v, s.Memory() + offset, 4);
    return v;
}
// Writes in place and renews no digest, so a changed header field stands against otherwise intact
// data.
void SetU32At(TMemoryStream& s, size_t offset, uint32_t v) { std::memcpy(s.Memory() + offset, &v, 4); }

std::unique_ptr<TMemoryStream> Save(TDataFileWriter& writer, const std::string& extra = "") {
    auto stream = std::make_unique<TMemoryStream>();
    writer.SaveToStream(*stream, kPass, extra);
    stream->SetPosition(0);
    return stream;
}

std::unique_ptr<TDataFile> Open(TMemoryStream& stream, std::string* extraOut = nullptr) {
    std::string extra;
    // Rewinding here lets a test open the same stream several times.
    stream.SetPosition(0);
    auto file = std::make_unique<TDataFile>(stream, kPass, extra);
    if (extraOut) *extraOut = extra;
    return file;
}

TEST(CryptFile, LengthRuleAtMultiplesOfSixteenAndOneShort) {
    TAES128 aes(DataFileKey(kPass));
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 47}) {
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i + 1);
        std::vector<uint8_t> cipher = EncipherPiece(aes, plain.data(), plain.size());
        // There is always one block more than the whole blocks of data: 15 bytes give 16, 16 give
        // 32 and 47 give 48.
        ASSERT_EQ(cipher.size(), 16 * (n / 16 + 1)) << n;
        std::vector<uint8_t> last(cipher.end() - 16, cipher.end());
        // The last block can be deciphered by itself because the blocks are not chained.
        aes.Decipher(last.data(), last.data(), 1);
        EXPECT_EQ(last[15], n % 16) << n;  // 16n: a block without data, 0 at its end
        // For n = 17 the last block holds one data byte at 0, zeros from 1 to 14 and the length 1
        // at 15.
        for (size_t i = n % 16; i < 15; ++i) EXPECT_EQ(last[i], 0) << n;

        TMemoryStream source, out;
        source.WriteBuffer(cipher.data(), static_cast<int32_t>(cipher.size()));
        ASSERT_TRUE(DecipherPiece(aes, source, 0, static_cast<int64_t>(cipher.size()), out));
        EXPECT_EQ(std::vector<uint8_t>(out.Memory(), out.Memory() + out.GetSize()), plain) << n;
    }
}

TEST(CryptFile, DecipherRefusesPiecesOutsideTheStreamAndOverlongLengthBytes) {
    TAES128 aes(DataFileKey(kPass));
    uint8_t block[16] = {};
    block[15] = 16;  // claims more bytes than the block holds
    aes.Encipher(block, block, 1);
    TMemoryStream source, out;
    source.WriteBuffer(block, 16);
    // A bad length byte is reported by returning false, while a piece that does not fit the stream
    // raises ECipherError. Callers have to handle both.
    EXPECT_FALSE(DecipherPiece(aes, source, 0, 16, out));
    // The source has 16 bytes, so 0 + 32 and 8 + 16 both run past its end. A length of 0 is
    // refused as well, since even empty data takes up one block.
    EXPECT_RAISES(DecipherPiece(aes, source, 0, 32, out), ECipherError, "Invalid file format");
    EXPECT_RAISES(DecipherPiece(aes, source, 8, 16, out), ECipherError, "Invalid file format");
    EXPECT_RAISES(DecipherPiece(aes, source, 0, 0, out), ECipherError, "Invalid file format");

    // Padding after the data must be the writer's zero bytes.
    for (const uint8_t length : {0, 3, 14}) {
        uint8_t padded[16] = {'a', 'b', 'c'};
        padded[15] = length;
        padded[14] = 0x01;
        // With length 14 the data covers bytes 0 to 13, so this byte counts as data. The one
        // padding byte left is byte 14, set to 1 above, and that alone must cause the refusal.
        if (length == 14) padded[13] = 0x01;
        aes.Encipher(padded, padded, 1);
        TMemoryStream damaged;
        damaged.WriteBuffer(padded, 16);
        EXPECT_FALSE(DecipherPiece(aes, damaged, 0, 16, out)) << int(length);
    }
}

// The writer's bytes walked field by field with the bare cipher: header, key
// section, the data of each file, file directory and extra block, in order.
TEST(CryptFile, WrittenContainerFollowsTheLayoutByteForByte) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TStringDataKey>("s", "abc"));
    writer.Root.AddKey(std::make_unique<TIntegerDataKey>("i", 7));
    writer.Root.AddKey(std::make_unique<TDataKey>("n")).AddKey(std::make_unique<TFloatDataKey>("f", 1.5));
    std::vector<uint8_t> payload(31);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(0xA0 + i);
    writer.Files.push_back({"bin", payload, 31});
    const std::string extra(256, 'S');
    auto stream = Save(writer, extra);
    const uint8_t* b = stream->Memory();
    TAES128 aes(DataFileKey(kPass));
    // Works on a copy, so the stream stays enciphered. The length must be a multiple of 16, and
    // the padding and length byte stay in the result for the checks below.
    auto plainAt = [&](uint32_t offset, uint32_t length) {
        std::vector<uint8_t> plain(b + offset, b + offset + length);
        aes.Decipher(plain.data(), plain.data(), length / 16);
        return plain;
    };

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 4), "tGDF");
    EXPECT_EQ(U32At(*stream, 4), 1u);
    EXPECT_EQ(U32At(*stream, 8), 0u);
    // The fields end at byte 76 and the rest of the 132-byte header is zero.
    EXPECT_EQ(std::vector<uint8_t>(b + 76, b + 132), std::vector<uint8_t>(56, 0));

    // Five entries of 48 bytes, then "abc\0", the integer and the double: 256
    // plain bytes, so a last block without data.
    EXPECT_EQ(U32At(*stream, 20), 5u);
    EXPECT_EQ(U32At(*stream, 16), 132u + 256);
    // Must hold before going on, because the next line reads 272 bytes from there.
    ASSERT_EQ(U32At(*stream, 12), 132u + 272);
    const std::vector<uint8_t> keys = plainAt(132, 272);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin() + 256, keys.end()), std::vector<uint8_t>(16, 0));
    // The digest covers the 256 plain bytes and leaves out the closing block.
    const TMD5Digest keyDigest = MD5Digest(keys.data(), 256);
    EXPECT_EQ(std::vector<uint8_t>(b + 24, b + 40), std::vector<uint8_t>(keyDigest.begin(), keyDigest.end()));
    // An entry has 48 bytes: the name in the first 32, then type at 32, child count at 36, value
    // offset at 40 and value size at 44.
    auto field = [&](int entry, int offset) {
        uint32_t v;
        std::memcpy(&v, keys.data() + 48 * entry + offset, 4);
        return v;
    };
    // Value offsets count from the end of the directory, 5 * 48 = 240. The integer follows the
    // four bytes of "abc", so its offset 4 leads to byte 244.
    auto value = [&](int entry) { return keys.data() + 240 + field(entry, 40); };
    // Pre-order: name, then DataType, ChildCount and DataSize.
    const std::tuple<const char*, uint32_t, uint32_t, uint32_t> entries[] = {
        {"root", 0, 3, 0}, {"s", 1, 0, 4}, {"i", 2, 0, 4}, {"n", 0, 1, 0}, {"f", 3, 0, 8}};
    for (int e = 0; e < 5; ++e) {
        const auto& [name, type, children, size] = entries[e];
        SCOPED_TRACE(name);
        // Compares one byte more than the name, so the terminating zero is checked too.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys.data() + 48 * e), std::strlen(name) + 1),
                  std::string(name, std::strlen(name) + 1));
        EXPECT_EQ(field(e, 32), type);
        EXPECT_EQ(field(e, 36), children);
        EXPECT_EQ(field(e, 44), size);
    }
    EXPECT_EQ(std::memcmp(value(1), "abc", 4), 0);
    EXPECT_EQ(std::memcmp(value(2), "\x07\0\0\0", 4), 0);
    double f;
    std::memcpy(&f, value(4), 8);
    EXPECT_EQ(f, 1.5);

    // The file's data follows the key section: 31 bytes fill the last block
    // with 15 data bytes and 15 in its last byte.
    const std::vector<uint8_t> data = plainAt(404, 32);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 31), payload);
    EXPECT_EQ(data[31], 15);

    // The directory follows the only file, at 404 + 32 = 436.
    EXPECT_EQ(U32At(*stream, 40), 436u);
    EXPECT_EQ(U32At(*stream, 44), 1u);
    // One file entry has 272 bytes, a multiple of 16, so a further block is added: 272 + 16 = 288.
    ASSERT_EQ(U32At(*stream, 48), 288u);
    const std::vector<uint8_t> directory = plainAt(436, 288);
    const TMD5Digest dirDigest = MD5Digest(directory.data(), 272);
    EXPECT_EQ(std::vector<uint8_t>(b + 52, b + 68), std::vector<uint8_t>(dirDigest.begin(), dirDigest.end()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory.data()), 4), std::string("bin", 4));
    // The numbers follow the 256-byte name field, so file[0] lies at 256 and file[3] at 268 of the
    // entry.
    uint32_t file[4];
    std::memcpy(file, directory.data() + 256, 16);
    EXPECT_EQ(file[0], 404u);  // DataOffset
    EXPECT_EQ(file[1], 31u);   // Size
    EXPECT_EQ(file[3], 32u);   // EncipheredLength

    // 436 + 288 = 724. The extra block is the last piece and is stored without enciphering, so it
    // can be compared directly.
    EXPECT_EQ(U32At(*stream, 68), 724u);
    EXPECT_EQ(U32At(*stream, 72), 256u);
    ASSERT_EQ(stream->GetSize(), 724 + 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 724), 256), extra);
}

TEST(CryptFile, KeyTreeOfEveryTypeReadsBack) {
    TDataFileWriter writer;
    TDataKey& a = writer.Root.AddKey(std::make_unique<TDataKey>("alpha"));
    a.AddKey(std::make_unique<TStringDataKey>("text", "hello"));
    a.AddKey(std::make_unique<TStringDataKey>("empty", ""));
    a.AddKey(std::make_unique<TIntegerDataKey>("number", -123456));
    writer.Root.AddKey(std::make_unique<TFloatDataKey>("ratio", 2.5));
    TMemoryStream raw;
    raw.WriteBuffer("\x00\x01\x02", 3);
    // Writing left the position at 3; without this step the key would find nothing left to read.
    raw.SetPosition(0);
    writer.Root.AddKey(std::make_unique<TStreamDataKey>("blob", raw, 3));
    const std::string name32(32, 'N');  // fills the name field, no terminator
    writer.Root.AddKey(std::make_unique<TStringDataKey>(name32, "long"));

    auto stream = Save(writer);
    auto file = Open(*stream);
    TDataKey& root = file->Root();
    EXPECT_EQ(root.Name, "root");
    ASSERT_EQ(root.Keys.size(), 4u);
    // Starts with other text, so a look-up that leaves the string alone would show.
    std::string value = "x";
    root.GetKey("alpha").GetString("text", value);
    EXPECT_EQ(value, "hello");
    root.GetKey("alpha").GetString("empty", value);  // DataSize 1
    EXPECT_EQ(value, "");
    EXPECT_EQ(root.GetKey("alpha").GetKey("number").AsInteger(), -123456);
    EXPECT_EQ(root.GetKey("ratio").AsFloat(), 2.5);
    TStream& blob = root.GetKey("blob").AsStream();
    EXPECT_EQ(blob.GetSize(), 3);
    EXPECT_EQ(blob.GetPosition(), 0);
    root.GetString(name32, value);
    EXPECT_EQ(value, "long");
    // The reader's digest equals the one the writer computes from its tree. The signature of a
    // container is made over this value, so the two must agree.
    EXPECT_EQ(file->Digest, writer.KeyDigest());
}

TEST(CryptFile, NamesAreMatchedUpperCasedAndTrimmed) {
    TDataKey root("root");
    root.AddKey(std::make_unique<TStringDataKey>("file0", "first"));
    root.AddKey(std::make_unique<TStringDataKey>("FILE1", "second"));
    std::string value;
    for (const char* asked : {" file0 ", "FILE0", "\tFile0\n"}) {
        EXPECT_TRUE(root.HasKey(asked)) << asked;
        root.GetString(asked, value);
        EXPECT_EQ(value, "first") << asked;
    }
    root.GetString("  file1", value);
    EXPECT_EQ(value, "second");
    EXPECT_FALSE(root.HasKey("file2"));
    // The message quotes the name as it was asked for, not the normalised one, hence the two
    // spaces after the colon and the one at the end.
    EXPECT_RAISES(root.GetKey(" missing "), Exception, "key does not exist:  missing ");

    // Two children of one normalised name: both stay, the index keeps the later.
    root.AddKey(std::make_unique<TStringDataKey>("File0 ", "later"));
    EXPECT_EQ(root.Keys.size(), 3u);
    root.GetString("file0", value);
    EXPECT_EQ(value, "later");
}

TEST(CryptFile, ValueOfTheWrongKindRaises) {
    TDataKey node("node");
    TStringDataKey text("text", "v");
    TIntegerDataKey number("number", 1);
    std::string value = "stale";
    EXPECT_RAISES(node.AsString(value), Exception, "There is no string value!");
    // The caller's string is emptied even though the call raises, so no stale value is left
    // behind.
    EXPECT_EQ(value, "");
    EXPECT_RAISES(text.AsInteger(), Exception, "There is no Integer value!");
    EXPECT_RAISES(number.AsFloat(), Exception, "There is no float value!");
    EXPECT_RAISES(text.AsStream(), Exception, "There is no stream value!");
    // A plain key that only groups others has type 0 and no value bytes.
    EXPECT_EQ(node.DataType(), 0);
    EXPECT_EQ(node.DataSize(), 0);
}

// A key that claims a type the format does not have.
class TOddKey : public TDataKey {
public:
    using TDataKey::TDataKey;
    // The writer stores what this returns, so the override is enough to get an odd type into a
    // section whose digest still matches.
    int32_t DataType() override { return 5; }
};

TEST(CryptFile, UnknownDataTypeRaises) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TOddKey>("odd"));
    auto stream = Save(writer);
    EXPECT_RAISES(Open(*stream), Exception, "Invalid data type");
}

TEST(CryptFile, ChildCountsRunningPastTheDirectoryRaise) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TDataKey>("only"));
    std::vector<uint8_t> section = writer.PlainKeySection();
    // Byte 36 is the low byte of the first entry's child count.
    section[36] = 3;  // the root claims three children; the directory has one
    TMemoryStream stream;
    // Writes the edited plain section as a well-formed container, so the reader gets past the
    // digest and meets the bad count. The last argument is the number of entries, the root and its
    // one child.
    writer.SaveWithKeySection(stream, kPass, "", section, 2);
    EXPECT_RAISES(Open(stream), Exception, "Invalid file format");
}

TEST(CryptFile, ValuesOutsideTheKeySectionRaise) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TStringDataKey>("text", "abc"));
    std::vector<uint8_t> section = writer.PlainKeySection();
    // Changes the second entry's size from 4 to 200, although only the four bytes of "abc" follow
    // the directory.
    section[48 + 44] = 200;  // DataSize far past the data area
    TMemoryStream stream;
    writer.SaveWithKeySection(stream, kPass, "", section, 2);
    EXPECT_RAISES(Open(stream), Exception, "Invalid file format");
}

TEST(CryptFile, ExtraBlockIsHandedOverOrEmpty) {
    TDataFileWriter writer;
    std::string extra = "x";
    auto none = Save(writer);
    Open(*none, &extra);
    EXPECT_EQ(extra, "");
    EXPECT_EQ(U32At(*none, 72), 0u);
    // The length 10 takes in the zero byte in the middle, so the extra block has to be carried by
    // length and not as a zero-terminated string.
    auto some = Save(writer, std::string("sig\0nature", 10));
    Open(*some, &extra);
    EXPECT_EQ(extra, std::string("sig\0nature", 10));
    // An empty key directory leaves the preliminary root.
    EXPECT_EQ(Open(*none)->Root().Name, "root");
}

TEST(CryptFile, DamagedKeySectionRaisesItsMessage) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TStringDataKey>("a", "b"));
    // Each damage function gets a freshly saved stream and changes one header field, leaving the
    // enciphered section alone.
    struct Case { const char* what; std::function<void(TMemoryStream&)> damage; const char* message; };
    const Case cases[] = {
        {"plain length", [](TMemoryStream& s) { SetU32At(s, 16, U32At(s, 16) + 1); }, "encryption error"},
        {"digest", [](TMemoryStream& s) { s.Memory()[24] ^= 1; }, "checksum error"},
    };
    for (const Case& c : cases) {
        auto stream = Save(writer);
        c.damage(*stream);
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(Open(*stream), Exception, c.message);
    }
    auto stream = Save(writer);
    std::string extra;
    try {
        TDataFile file(*stream, "wrong pass phrase", extra);
        ADD_FAILURE() << "a wrong pass phrase was accepted";
    } catch (const Exception& e) {
        // The wrong key turns the section into other bytes. Either the length byte or padding is
        // already invalid, or the digest fails afterwards, so both messages are accepted.
        EXPECT_TRUE(e.Message == "encryption error" || e.Message == "checksum error") << e.Message;
    }
    // A key section cut short by the end of the stream.
    stream->SetSize(140);
    EXPECT_RAISES(Open(*stream), ECipherError, "Invalid file format");
}

TEST(CryptFile, BinaryFilesReadInDirectoryOrder) {
    TDataFileWriter writer;
    writer.Files.push_back({"first", Bytes("one"), 3});
    // The name fills its 256-byte field, leaving no room for a terminator. The recorded size 99
    // differs from the real 32 on purpose.
    writer.Files.push_back({std::string(256, 'n'), std::vector<uint8_t>(32, 7), 99});
    auto stream = Save(writer);
    auto list = ReadBinaryFileList(*stream, DataFileKey(kPass));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0).Name, "first");
    TMemoryStream first;
    // A count of 0 copies the whole source stream.
    first.CopyFrom(*list->GetItem(0).Stream, 0);
    EXPECT_EQ(Text(first), "one");
    // Each file reads through a stream of its own, not the container's.
    EXPECT_NE(list->GetItem(0).Stream, list->GetItem(1).Stream);
    EXPECT_NE(list->GetItem(0).Stream, stream.get());
    EXPECT_EQ(list->GetItem(1).Name, std::string(256, 'n'));
    // The size is that of the plain data, not of the 48 bytes stored for it.
    EXPECT_EQ(list->GetItem(1).Stream->GetSize(), 32);
    EXPECT_EQ(list->GetItem(1).Size, 99);  // as recorded, not compared
}

// What a file's stream reads, in pieces of the given sizes from the start.
std::string ReadInPieces(TStream& stream, std::initializer_list<int32_t> pieces) {
    std::string text;
    stream.SetPosition(0);
    for (size_t i = 0;; ++i) {
        // Once the list is used up its last size repeats: {5, 16} reads 5, 16, 16 and so on. The
        // sizes must be above 0, since a read of 0 bytes ends the loop.
        const int32_t want = *(pieces.begin() + std::min(i, pieces.size() - 1));
        std::string piece(static_cast<size_t>(want), '\0');
        const int32_t n = stream.Read(piece.data(), want);
        text.append(piece, 0, static_cast<size_t>(n));
        if (n == 0) return text;
    }
}

TEST(CryptFile, FileStreamsDecipherWhatIsReadInAnyPieces) {
    // Lengths around the block size and a larger one; the container held in
    // memory and behind a stream that is not.
    for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 1000}) {
        std::string plain(length, '\0');
        // The letters repeat after 26 bytes, so two neighbouring 16-byte blocks never look alike
        // and a mixed-up block shows.
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<char>('a' + i * 7 % 26);
        TDataFileWriter writer;
        writer.Files.push_back({"f", Bytes(plain), static_cast<int32_t>(length)});
        auto memory = Save(writer);
        auto list = ReadBinaryFileList(*memory, DataFileKey(kPass));
        TStream& stream = *list->GetItem(0).Stream;
        EXPECT_EQ(stream.GetSize(), int64_t(length));
        // Covers one read for everything, whole blocks, single bytes, and sizes that start and
        // stop inside a block.
        for (auto pieces : {std::initializer_list<int32_t>{65536}, {16}, {1}, {5, 16, 3, 32}, {7}})
            EXPECT_EQ(ReadInPieces(stream, pieces), plain) << length << " bytes";
        if (length > 20) {
            // For the lengths that get here, 19 bytes before the end lies inside a block: with 33
            // bytes it is position 14. Asking for 40 bytes must give the 19 that are left and not
            // raise.
            stream.SetPosition(length - 19);
            char tail[40];
            ASSERT_EQ(stream.Read(tail, 40), 19);
            EXPECT_EQ(std::string(tail, 19), plain.substr(length - 19));
        }
    }
}

// Enough files that the directory and the files' last blocks are read in
// several batches: every file reads back, and damage to a file far into the
// list is still found when the list is opened.
TEST(CryptFile, ManyFilesReadBackAndALateDamagedFileIsFound) {
    TDataFileWriter writer;
    constexpr int kFiles = 700;
    // Up to 36 letters and then the index, so the contents are 1 to 39 bytes long, end at various
    // places in a block and differ from file to file.
    auto content = [](int i) {
        return std::string(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26)) + std::to_string(i);
    };
    for (int i = 0; i < kFiles; ++i)
        writer.Files.push_back({"file" + std::to_string(i), Bytes(content(i)), i});
    auto stream = Save(writer);
    const TAESKey key = DataFileKey(kPass);
    auto list = ReadBinaryFileList(*stream, key);
    ASSERT_EQ(list->Count(), kFiles);
    // The first and last file, and pairs on both sides of 64, 256 and 512, where one batch could
    // meet the next.
    for (int i : {0, 63, 64, 255, 256, 511, 512, kFiles - 1}) {
        EXPECT_EQ(list->GetItem(i).Name, "file" + std::to_string(i));
        EXPECT_EQ(list->GetItem(i).Size, i);
        EXPECT_EQ(ReadInPieces(*list->GetItem(i).Stream, {5, 16}), content(i)) << i;
    }
    // File 600's last block gets a length byte above 15.
    uint8_t block[16] = {};
    block[15] = 99;
    TAES128(key).Encipher(block, block, 1);
    TAES128 aes(key);
    TMemoryStream directory;
    // Deciphers the directory only to find where file 600 lies. The stored directory is left as it
    // is, so its digest still matches.
    ASSERT_TRUE(DecipherPiece(aes, *stream, U32At(*stream, 40), U32At(*stream, 48), directory));
    const size_t entry = 600 * kFileEntrySize;
    // Data offset plus enciphered length is the end of the file's data, and 16 bytes before that
    // its last block begins.
    std::memcpy(stream->Memory() + U32At(directory, entry + 256) + U32At(directory, entry + 268) - 16, block, 16);
    EXPECT_RAISES(ReadBinaryFileList(*stream, key), ELoadPWError, "encryption error");
}

TEST(CryptFile, FileStreamsWorkOverAContainerNotHeldInMemory) {
    TDataFileWriter writer;
    writer.Files.push_back({"f", Bytes(std::string(100, 'x') + "end"), 103});
    auto memory = Save(writer);
    TTempDirectory dir;
    const std::string path = dir.Path() + "container.dat";
    {
        // The inner scope closes the file after writing, before it is opened again for reading.
        TUniCodeFileStream file(path, fmCreate);
        memory->SaveToStream(file);
    }
    TUniCodeFileStream file(path, fmOpenRead);
    auto list = ReadBinaryFileList(file, DataFileKey(kPass));
    EXPECT_EQ(ReadInPieces(*list->GetItem(0).Stream, {10, 64}), std::string(100, 'x') + "end");
    // The streams handed out for files can only be read; writing to one raises instead of changing
    // the container.
    EXPECT_THROW(list->GetItem(0).Stream->WriteBuffer("z", 1), EWriteError);
}

TEST(CryptFile, DamagedBinaryFilesRaiseLoadPWError) {
    TDataFileWriter writer;
    writer.Files.push_back({"f", Bytes("data"), 4});
    const TAESKey key = DataFileKey(kPass);
    struct Case { const char* what; std::function<void(TMemoryStream&)> damage; const char* message; };
    const Case cases[] = {
        {"file count", [](TMemoryStream& s) { SetU32At(s, 44, 2); }, "encryption error"},
        {"directory digest", [](TMemoryStream& s) { s.Memory()[52] ^= 1; }, "checksum error"},
        {"length byte of a file",
         [&](TMemoryStream& s) {
             // The data is intact but the length byte claims 200. No digest covers file data, so
             // it is the check of the last block that finds this.
             uint8_t block[16] = {'d', 'a', 't', 'a'};
             block[15] = 200;
             TAES128(key).Encipher(block, block, 1);
             std::memcpy(s.Memory() + U32At(s, 12), block, 16);  // file 0 follows the key section
         },
         "encryption error"},
        {"padding of a file",
         [&](TMemoryStream& s) {
             // With length 4 the bytes 4 to 14 must be zero, and byte 6 is not.
             uint8_t block[16] = {'d', 'a', 't', 'a', 0, 0, 1};
             block[15] = 4;
             TAES128(key).Encipher(block, block, 1);
             std::memcpy(s.Memory() + U32At(s, 12), block, 16);
         },
         "encryption error"},
    };
    for (const Case& c : cases) {
        auto stream = Save(writer);
        c.damage(*stream);
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(ReadBinaryFileList(*stream, key), ELoadPWError, c.message);
    }
    auto stream = Save(writer);
    // A directory outside the stream raises ECipherError, unlike the cases above, which raise
    // ELoadPWError.
    SetU32At(*stream, 40, static_cast<uint32_t>(stream->GetSize()));  // directory past the end
    EXPECT_RAISES(ReadBinaryFileList(*stream, key), ECipherError, "Invalid file format");
}

// Rewrites the plain binary-file directory of a saved container in place.
void EditFileDirectory(TMemoryStream& stream, const std::function<void(std::vector<uint8_t>&)>& edit) {
    // Deciphers, edits and enciphers the directory, then renews its digest in the header, so the
    // reader accepts the checksum and judges the edited entries themselves.
    TAES128 aes(DataFileKey(kPass));
    TMemoryStream plain;
    ASSERT_TRUE(DecipherPiece(aes, stream, U32At(stream, 40), U32At(stream, 48), plain));
    std::vector<uint8_t> directory(plain.Memory(), plain.Memory() + plain.GetSize());
    edit(directory);
    const std::vector<uint8_t> cipher = EncipherPiece(aes, directory.data(), directory.size());
    // The result is written over the old bytes while the header keeps its length field, so an edit
    // must not change the directory's size.
    ASSERT_EQ(cipher.size(), U32At(stream, 48));
    std::memcpy(stream.Memory() + U32At(stream, 40), cipher.data(), cipher.size());
    const TMD5Digest digest = MD5Digest(directory.data(), directory.size());
    std::memcpy(stream.Memory() + 52, digest.data(), 16);
}

// Entries that share, leave or reach into other pieces would multiply the
// memory a container takes; each must lie on its own bytes.
TEST(CryptFile, FileEntriesOutsideTheStreamOrOverlappingAreRefused) {
    TDataFileWriter writer;
    writer.Root.AddKey(std::make_unique<TStringDataKey>("a", "b"));
    writer.Files.push_back({"f0", std::vector<uint8_t>(40, 1), 40});
    writer.Files.push_back({"f1", std::vector<uint8_t>(40, 2), 40});
    // An entry keeps its data offset at 256 and its enciphered length at 268.
    auto offsetOf = [](std::vector<uint8_t>& d, int i) { return d.data() + i * kFileEntrySize + 256; };
    auto lengthOf = [](std::vector<uint8_t>& d, int i) { return d.data() + i * kFileEntrySize + 268; };
    auto put = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
    // The edit also receives the stream, because some cases change the header or need the
    // container's size.
    struct Case { const char* what; std::function<void(TMemoryStream&, std::vector<uint8_t>&)> edit; const char* message; };
    const Case cases[] = {
        {"same data twice", [&](TMemoryStream&, std::vector<uint8_t>& d) { std::memcpy(offsetOf(d, 1), offsetOf(d, 0), 4); },
         "overlapping file data"},
        {"half over the next", [&](TMemoryStream&, std::vector<uint8_t>& d) {
             // Moves the second file one block back, onto the last block of the first. Each file's
             // 40 bytes take 48 in the container.
             uint32_t o; std::memcpy(&o, offsetOf(d, 1), 4); put(offsetOf(d, 1), o - 16); },
         "overlapping file data"},
        {"over the key section", [&](TMemoryStream&, std::vector<uint8_t>& d) { put(offsetOf(d, 0), 132); },
         "overlapping file data"},
        {"over the header", [&](TMemoryStream&, std::vector<uint8_t>& d) { put(offsetOf(d, 0), 0); },
         "overlapping file data"},
        // Out of the writer's order: found once the pieces are sorted.
        {"out of order, over each other", [&](TMemoryStream&, std::vector<uint8_t>& d) {
             // Say the files begin at 1000 and 1048. The first entry then covers 1048 to 1096 and
             // the second 1016 to 1064, so they share 16 bytes although their offsets run
             // backwards.
             uint32_t first, second;
             std::memcpy(&first, offsetOf(d, 0), 4);
             std::memcpy(&second, offsetOf(d, 1), 4);
             put(offsetOf(d, 0), second);
             put(offsetOf(d, 1), first + 16); },
         "overlapping file data"},
        {"extra block over a file", [&](TMemoryStream& s, std::vector<uint8_t>& d) {
             // Points the header's extra block at the second file's data and leaves the directory
             // itself unchanged.
             std::memcpy(s.Memory() + 68, offsetOf(d, 1), 4); },
         "overlapping file data"},
        {"past the end", [&](TMemoryStream& s, std::vector<uint8_t>& d) { put(lengthOf(d, 1), uint32_t(s.GetSize())); },
         "file data outside the container"},
        {"no data", [&](TMemoryStream&, std::vector<uint8_t>& d) { put(lengthOf(d, 0), 0); },
         "file data outside the container"},
    };
    for (const Case& c : cases) {
        auto stream = Save(writer, std::string(256, 's'));
        EditFileDirectory(*stream, [&](std::vector<uint8_t>& d) { c.edit(*stream, d); });
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(ReadBinaryFileList(*stream, DataFileKey(kPass)), ELoadPWError, c.message);
    }
    auto stream = Save(writer, std::string(256, 's'));
    // Without an edit the same container is accepted, so the refusals above come from the edits.
    EXPECT_EQ(ReadBinaryFileList(*stream, DataFileKey(kPass))->Count(), 2);

    // Entries need not follow the order of their data.
    EditFileDirectory(*stream, [&](std::vector<uint8_t>& d) {
        uint32_t first, second;
        std::memcpy(&first, offsetOf(d, 0), 4);
        std::memcpy(&second, offsetOf(d, 1), 4);
        // Both pieces are 48 bytes long, so exchanging the offsets alone gives two valid entries
        // that do not overlap.
        put(offsetOf(d, 0), second);
        put(offsetOf(d, 1), first);
    });
    auto swapped = ReadBinaryFileList(*stream, DataFileKey(kPass));
    ASSERT_EQ(swapped->Count(), 2);
    std::vector<uint8_t> bytes(40);
    ASSERT_EQ(swapped->GetItem(0).Stream->Read(bytes.data(), 40), 40);
    // The first entry now reads the second file's bytes, which shows that the data is found by
    // offset and not by position in the list.
    EXPECT_EQ(bytes, std::vector<uint8_t>(40, 2));
}

// The check sees the checksum and the extra block before any key is built: a
// refused section never reaches a damaged key directory behind it.
TEST(CryptFile, SectionCheckRunsBeforeTheKeysAreBuilt) {
    std::vector<uint8_t> section(2 * kKeyEntrySize, 0);
    section[36] = 1;                     // root with one child
    section[kKeyEntrySize + 32] = 9;     // of no known type
    TDataFileWriter writer;
    auto stream = std::make_unique<TMemoryStream>();
    writer.SaveWithKeySection(*stream, kPass, "signature", section, 2);
    std::string extra, seen;
    TMD5Digest digest{};
    stream->SetPosition(0);
    // The check receives the digest and the extra block, and what it throws reaches the caller
    // unchanged. Had the keys been built first, the message would be "Invalid data type".
    EXPECT_RAISES(TDataFile(*stream, kPass, extra,
                            [&](const TMD5Digest& d, const std::string& e) {
                                digest = d;
                                seen = e;
                                throw Exception("refused");
                            }),
                  Exception, "refused");
    EXPECT_EQ(seen, "signature");
    // The digest handed over is that of the plain section, which is what a signature is compared
    // with.
    EXPECT_EQ(digest, MD5Digest(section.data(), section.size()));
    stream->SetPosition(0);
    // With a check that accepts, the same stream fails on the unknown type, which proves that the
    // damage was there and simply had not been reached before.
    EXPECT_RAISES(TDataFile(*stream, kPass, extra, [](const TMD5Digest&, const std::string&) {}), Exception,
                  "Invalid data type");
}

TEST(CryptFile, KeysWriteTheirValueBytes) {
    TMemoryStream out;
    TStringDataKey("s", "ab").WriteData(out);
    TIntegerDataKey("i", 0x01020304).WriteData(out);
    // "ab" is written with its zero and the integer with its lowest byte first, 3 + 4 = 7 bytes.
    // The length is given because the text contains a zero.
    EXPECT_EQ(Text(out), std::string("ab\0\x04\x03\x02\x01", 7));
    EXPECT_EQ(TStringDataKey("s", "ab").DataSize(), 3);
    EXPECT_EQ(TFloatDataKey("f", 1.0).DataSize(), 8);
}

}  // namespace
