// Resource containers: look-up by type and name, extraction, the signature
// check and the checksum of each embedded file.
#include "ContainerFixtures.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/ResourceList.h"
#include "platform/Text.h"

#include <cstring>

namespace {

// Builds small containers in memory, opens them with TCryptedResource and checks the extracted
// bytes or the exact exception message. The usual path is a TContainerBuilder filled with files
// and keys, a save helper that returns a rewound stream, and a resource constructed over that
// stream. Signature failures are expected from the constructor, while checksum, size and zlib
// failures are expected later, from ExtractFile. The key tree and Writer.Files can be edited
// separately, which is how a test gets a signed tree that disagrees with its data.
void AddTwoFiles(TContainerBuilder& builder) {
    builder.AddResource("png", "flag", Bytes("first flag"));
    builder.AddResource("TXT", "strings", Bytes("key=value"));
}

std::string Extract(TCryptedResource& resource, const std::string& type, const std::string& name) {
    TMemoryStream target;
    // This must be EXPECT, since an ASSERT cannot be used in a function that returns a value.
    // After a failed look-up the function goes on and returns the empty target's text.
    EXPECT_TRUE(resource.ExtractFile(type, name, target)) << type << "/" << name;
    EXPECT_EQ(target.GetPosition(), 0);
    return Text(target);
}

TEST(CryptedResource, FindsFilesByTrimmedUpperCasedTypeAndName) {
    TContainerBuilder builder;
    AddTwoFiles(builder);
    builder.AddResource("PNG", "FLAG", Bytes("duplicate"));  // a later entry of the same name
    TDataKey& lower = builder.AddFile(Bytes("lower"));
    lower.AddKey(std::make_unique<TStringDataKey>("type", "bmp"));  // stored lower-case
    lower.AddKey(std::make_unique<TStringDataKey>("name", "x"));
    auto stream = SaveSigned(builder);
    TCryptedResource resource(*stream, TestKeys());

    // Two entries normalise to PNG/FLAG and the first one added has to win, so "duplicate" must
    // not come back.
    for (const char* type : {"PNG", " png ", "Png"}) EXPECT_EQ(Extract(resource, type, "flag"), "first flag");
    EXPECT_EQ(Extract(resource, "txt", " Strings\t"), "key=value");
    TMemoryStream untouched;
    // The request becomes BMP/X while the stored "bmp" and "x" are compared as written, so an
    // entry stored in lower case cannot be reached.
    EXPECT_FALSE(resource.ExtractFile("bmp", "x", untouched));
    EXPECT_FALSE(resource.ExtractFile("png", "other", untouched));
    // A miss is reported by the return value alone and leaves the target unwritten.
    EXPECT_EQ(untouched.GetSize(), 0);
}

TEST(CryptedResource, EmptyContainerFindsNothing) {
    TContainerBuilder builder;
    auto stream = SaveSigned(builder);
    TCryptedResource resource(*stream, TestKeys());
    TMemoryStream target;
    EXPECT_EQ(resource.FileList->Count(), 0);
    EXPECT_FALSE(resource.ExtractFile("PNG", "FLAG", target));
}

TEST(CryptedResource, ExtractsWholeMultiplesOfTheStepFromTheTargetsPosition) {
    // One and three whole steps of 32768 bytes end exactly on a step boundary, where a loop can
    // stop early or read once too often. The extra byte in the last size leaves a final step of
    // one byte.
    for (size_t size : {32768u * 1, 32768u * 3, 32768u * 3 + 1}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 7919) >> 5);
        TContainerBuilder builder;
        builder.AddResource("BIN", "DATA", data);
        auto stream = SaveSigned(builder);
        TCryptedResource resource(*stream, TestKeys());
        TMemoryStream target;
        // Puts the target at position 3, so the extracted data must follow "pre" instead of
        // overwriting it. That is why the size is size + 3 and the comparison starts at byte 3,
        // although the position ends at 0.
        target.WriteBuffer("pre", 3);
        ASSERT_TRUE(resource.ExtractFile("bin", "data", target));
        ASSERT_EQ(target.GetSize(), static_cast<int64_t>(size + 3)) << size;
        EXPECT_EQ(target.GetPosition(), 0);
        EXPECT_EQ(std::memcmp(target.Memory() + 3, data.data(), size), 0) << size;
    }
}

TEST(CryptedResource, SignatureTextInEitherCaseVerifies) {
    TContainerBuilder builder;
    AddTwoFiles(builder);
    const std::string signature = builder.Sign(TestSigningKey());
    // Characters other than hexadecimal digits are passed over.
    for (const std::string& text : {UpperCase(signature), LowerCase(signature), "  " + signature + " -"}) {
        TMemoryStream stream;
        // Passes the text straight in as the extra block, so the reader sees exactly this
        // spelling, spaces and dash included.
        builder.Writer.SaveToStream(stream, TestKeys().PassPhrase, text);
        EXPECT_NO_THROW(TCryptedResource(stream, TestKeys())) << text;
    }
}

// Signatures that a lax check would take: each is a correct RSA operation
// with the private key, over a block that is not the standard one.
TEST(CryptedResource, NonStandardSignatureBlocksAreRefused) {
    TContainerBuilder builder;
    AddTwoFiles(builder);
    // Taken after both files are added, since each of them changes the key tree that the digest
    // covers.
    const TMD5Digest keyDigest = builder.Writer.KeyDigest();
    // The block is held with its leading byte last: 00 at index 127, the block type at 126, FF
    // padding below it, a 00 separator at 16 and the digest in bytes 0 to 15. The indexes in the
    // cases below count the same way.
    const std::vector<uint8_t> good = SignatureBlock(keyDigest, 128);
    struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> change; };
    const Case cases[] = {
        {"block type 02", [](std::vector<uint8_t>& b) { b[126] = 0x02; }},
        {"data after the digest", [](std::vector<uint8_t>& b) { b[16] = 0xAB; b[40] = 0x00; }},
        {"padding not FF", [](std::vector<uint8_t>& b) { b[60] = 0x17; }},
        {"too little padding", [](std::vector<uint8_t>& b) {
             // Overwrites bytes 16 to 119 and puts the separator at 120, which leaves five FF
             // bytes, 121 to 125. The standard asks for at least eight.
             std::fill(b.begin() + 16, b.begin() + 120, 0xAB);
             b[120] = 0x00;
         }},
        {"leading byte not 00", [](std::vector<uint8_t>& b) { b[127] = 0x01; b[126] = 0xFF; }},
        {"wrong digest", [](std::vector<uint8_t>& b) { b[3] ^= 1; }},
    };
    {
        // The unchanged block goes through the same helpers and must open, so the refusals below
        // are due to the changed bytes and not to the way the block was signed.
        auto stream = SaveWithSignature(builder, SignBlock(good, TestSigningKey()));
        EXPECT_NO_THROW(TCryptedResource(*stream, TestKeys()));
    }
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one change never carries over into the next.
        std::vector<uint8_t> block = good;
        c.change(block);
        auto stream = SaveWithSignature(builder, SignBlock(block, TestSigningKey()));
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(TCryptedResource(*stream, TestKeys()), Exception, "invalid signature");
    }
    // An empty text, a text without a hexadecimal digit, and 128 bytes of FF, which is a number
    // larger than the modulus that starts with cb.
    for (const std::string& text : {std::string(), std::string("zz"), std::string(256, 'F')}) {
        auto stream = SaveWithSignature(builder, text);
        EXPECT_RAISES(TCryptedResource(*stream, TestKeys()), Exception, "invalid signature");
    }
}

TEST(CryptedResource, TreeChangedAfterSigningIsRefused) {
    TContainerBuilder builder;
    AddTwoFiles(builder);
    const std::string signature = builder.Sign(TestSigningKey());
    // Adds a value below the second file's key, so the digest of the key section no longer matches
    // the one inside the signature made above.
    builder.Writer.Root.GetKey("file1").AddKey(std::make_unique<TStringDataKey>("extra", "1"));
    auto stream = SaveWithSignature(builder, signature);
    EXPECT_RAISES(TCryptedResource(*stream, TestKeys()), Exception, "invalid signature");
    // Another key pair does not verify the container either.
    TContainerKeys other = TestKeys();
    // Picks a digit that differs from the present one even if that is already F. Only the local
    // copy changes; TestKeys() keeps its modulus.
    other.PublicKey.Modulus[0] = other.PublicKey.Modulus[0] == 'F' ? 'E' : 'F';
    // Signs the changed tree anew, so the signature fits the content and only the other modulus
    // can cause the refusal.
    auto signedStream = SaveSigned(builder);
    EXPECT_RAISES(TCryptedResource(*signedStream, other), Exception, "invalid signature");
}

TEST(CryptedResource, EveryByteOfTheKeySectionIsCovered) {
    TContainerBuilder builder;
    builder.AddResource("TXT", "A", Bytes("a"));
    auto stream = SaveSigned(builder);
    uint32_t keyEnd;
    // The header field at offset 12 holds the end of the key section, which starts right after the
    // 132-byte header.
    std::memcpy(&keyEnd, stream->Memory() + 12, 4);
    for (uint32_t offset = 132; offset < keyEnd; ++offset) {
        // Tries the lowest and the highest bit of each byte.
        for (uint8_t flip : {0x01, 0x80}) {
            stream->Memory()[offset] ^= flip;
            bool refused = false;
            // Which check notices the damage depends on the byte hit, so any standard exception
            // counts and no message is compared.
            try {
                TCryptedResource resource(*stream, TestKeys());
            } catch (const std::exception&) {
                refused = true;
            }
            // The second XOR restores the byte, so each round tests a single changed bit. The open
            // after the loops relies on this too.
            stream->Memory()[offset] ^= flip;
            EXPECT_TRUE(refused) << "byte " << offset << " flipped by " << int(flip);
        }
    }
    EXPECT_NO_THROW(TCryptedResource(*stream, TestKeys()));
}

TEST(CryptedResource, SwappedPayloadFailsItsChecksum) {
    TContainerBuilder builder;
    AddTwoFiles(builder);
    const std::vector<uint8_t> forged = ZlibCompress(Bytes("forged").data(), 6);
    builder.Writer.Files[0].Data = forged;  // the signed tree still names the original
    // The signature covers the key tree and not the file data, so this container still opens and
    // the swap is found on extraction.
    auto stream = SaveSigned(builder);
    TCryptedResource resource(*stream, TestKeys());
    TMemoryStream target;
    EXPECT_RAISES(resource.ExtractFile("PNG", "FLAG", target), Exception, "invalid file checksum: PNG/FLAG");
    // The checksum is compared before anything is written, so refused data never reaches the
    // target.
    EXPECT_EQ(target.GetSize(), 0);
    EXPECT_EQ(Extract(resource, "TXT", "STRINGS"), "key=value");
}

TEST(CryptedResource, DamagedZlibStreamRaises) {
    const std::vector<uint8_t> whole = ZlibCompress(Bytes(std::string(5000, 'z') + "end").data(), 5003);
    struct Case { const char* what; std::vector<uint8_t> data; };
    std::vector<uint8_t> trailing = whole;
    trailing.push_back(0);
    std::vector<uint8_t> corrupt = whole;
    // A zlib stream begins with a two-byte header, so byte 4 lies in the compressed data behind
    // it.
    corrupt[4] ^= 0xFF;
    // The first case drops five bytes, the four of the closing Adler-32 value and one of
    // compressed data.
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 5)},
        {"trailing bytes", trailing},
        {"corrupt", corrupt},
    };
    for (const Case& c : cases) {
        TContainerBuilder builder;
        // Filled in by hand because the data has to be stored as it is, already compressed and
        // damaged.
        builder.Writer.Files.push_back({"file0", c.data, 5003});
        TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file0"));
        key.AddKey(std::make_unique<TStringDataKey>("type", "BIN"));
        key.AddKey(std::make_unique<TStringDataKey>("name", "Z"));  // no checksum entry
        auto stream = SaveSigned(builder);
        TCryptedResource resource(*stream, TestKeys());
        TMemoryStream target;
        SCOPED_TRACE(c.what);
        EXPECT_RAISES(resource.ExtractFile("BIN", "Z", target), Exception, "invalid compressed data");
    }
}

// A resource file with a given "size" entry, or none (nullptr).
void AddSizedResource(TContainerBuilder& builder, const std::vector<uint8_t>& data, const char* size) {
    // Named by the count before the push, so the first file becomes file0. The name has to match
    // the file's index, as that is the key the reader asks for.
    const std::string name = "file" + std::to_string(builder.Writer.Files.size());
    builder.Writer.Files.push_back({name, ZlibCompress(data.data(), data.size()), static_cast<int32_t>(data.size())});
    // The sum is taken over the compressed bytes as stored, so the checksum passes and the size
    // entry alone decides the outcome.
    const TSHA256Digest sum = SHA256Digest(builder.Writer.Files.back().Data.data(), builder.Writer.Files.back().Data.size());
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>(name));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    // A null pointer leaves the entry out, whereas an empty string writes an entry without digits,
    // which must be refused.
    if (size) key.AddKey(std::make_unique<TStringDataKey>("size", size));
    key.AddKey(std::make_unique<TStringDataKey>("type", "BIN"));
    key.AddKey(std::make_unique<TStringDataKey>("name", "BOMB"));
}

// A recorded size bounds what a file may inflate to; a container without the
// entry (made before it existed) is still read.
TEST(CryptedResource, RecordedSizeIsHeldWhenPresent) {
    const std::vector<uint8_t> bomb(4 << 20, 0);
    // For a refused file mostWritten is an upper bound on what may reach the target; for an
    // accepted one it is the exact size.
    struct Case { const char* size; const char* message; int64_t mostWritten; };
    // The data unpacks to 4 << 20 = 4194304 bytes, so 4194305 is one too many. The value
    // 18446744073709551615 is 2^64 - 1, all digits yet refused as out of range.
    const Case cases[] = {
        {"1000", "BIN/BOMB unpacks to more than its recorded size of 1000 bytes", 1000},
        {"4194305", "BIN/BOMB unpacks to 4194304 bytes, short of its recorded size of 4194305", 4 << 20},
        {"", "invalid file size: BIN/BOMB", 0},
        {"+4194304", "invalid file size: BIN/BOMB", 0},
        {"18446744073709551615", "invalid file size: BIN/BOMB", 0},
        {"4194304", nullptr, 4 << 20},
        {nullptr, nullptr, 4 << 20},  // no size entry
    };
    for (const Case& c : cases) {
        TContainerBuilder builder;
        AddSizedResource(builder, bomb, c.size);
        auto stream = SaveSigned(builder);
        TCryptedResource resource(*stream, TestKeys());
        TMemoryStream target;
        SCOPED_TRACE(c.size ? c.size : "none");
        if (c.message) {
            EXPECT_RAISES(resource.ExtractFile("BIN", "BOMB", target), Exception, c.message);
            EXPECT_LE(target.GetSize(), c.mostWritten);
        } else {
            ASSERT_TRUE(resource.ExtractFile("BIN", "BOMB", target));
            EXPECT_EQ(target.GetSize(), c.mostWritten);
        }
    }
}

TEST(CryptedResource, MissingFileKeyRaises) {
    TContainerBuilder builder;
    // The file is stored under the name "orphan" with no key in the tree. The message names file0
    // because the key is looked up by the file's index and not by its stored name.
    builder.Writer.Files.push_back({"orphan", ZlibCompress(Bytes("x").data(), 1), 1});
    auto stream = SaveSigned(builder);
    TCryptedResource resource(*stream, TestKeys());
    TMemoryStream target;
    EXPECT_RAISES(resource.ExtractFile("A", "B", target), Exception, "key does not exist: file0");
}

// The container the build made with its own pass phrase and signing key opens
// with the keys compiled into the program.
TEST(CryptedResource, BuildsContainerOpensWithTheBuiltInKeys) {
    const TCompiledResource* entry = FindCompiledResource("BUILTINKEYS", "DAT");
    ASSERT_NE(entry, nullptr);
    TMemoryStream stream;
    stream.WriteBuffer(entry->Data, static_cast<int32_t>(entry->Size));
    // Constructed without keys, so the resource falls back to the built-in ones.
    TCryptedResource resource(stream);
    // 256 hexadecimal digits are 128 bytes, a 1024-bit modulus.
    EXPECT_EQ(BuiltInContainerKeys().PublicKey.Modulus.size(), 256u);
    EXPECT_EQ(BuiltInContainerKeys().PublicKey.Exponent, "0101");
    // rfind with position 0 tests for a prefix, so text after "hello resource", such as a line
    // end, is allowed.
    EXPECT_EQ(Extract(resource, "TXT", "HELLO").rfind("hello resource", 0), 0u);
}

// The program's keys are registered once at start-up; nothing replaces them later.
TEST(CryptedResource, BuiltInKeysCannotBeRegisteredAgain) {
    // Copied by value before the attempt, so a replaced modulus would show in the comparison
    // afterwards.
    const std::string modulus = BuiltInContainerKeys().PublicKey.Modulus;
    EXPECT_RAISES(RegisterBuiltInContainerKeys(TestKeys()), Exception,
                  "the program's container keys are registered already");
    EXPECT_EQ(BuiltInContainerKeys().PublicKey.Modulus, modulus);
    EXPECT_NE(BuiltInContainerKeys().PublicKey.Modulus, TestKeys().PublicKey.Modulus);
}

// An object's keys: the program's while none are supplied, else the supplied ones.
TEST(CryptedResource, KeysRefFallsBackToTheProgramsKeys) {
    TContainerKeysRef keys;
    // Compares addresses, which shows that the fallback refers to the program's own object and not
    // to a copy.
    EXPECT_EQ(&*keys, &BuiltInContainerKeys());
    keys = &TestKeys();
    EXPECT_EQ(keys->PassPhrase, TestKeys().PassPhrase);
    // Assigning null does not leave an empty reference but brings the fallback back.
    keys = nullptr;
    EXPECT_EQ(keys->PublicKey.Modulus, BuiltInContainerKeys().PublicKey.Modulus);
}

}  // namespace
