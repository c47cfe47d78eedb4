// Known answers for the crypto layer; the same cases run against OpenSSL
// (host) and libgcrypt (Windows).
#include "platform/Crypto.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The two-argument form takes raw bytes; the template below forwards whatever offers data() and
// size(), so digests and vectors print the same way.
std::string Hex(const uint8_t* data, size_t size) { return BytesToHex(data, size); }
template <typename T> std::string Hex(const T& bytes) { return Hex(bytes.data(), bytes.size()); }

TEST(Crypto, MD5MatchesTheRfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456"
         "7890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        // Hex returns a std::string, so this compares the text of the digest and not two char
        // pointers.
        EXPECT_EQ(Hex(MD5Digest(std::string(text))), digest) << text;
        // The same in pieces of 1, 2, 3 ... bytes.
        const size_t length = std::char_traits<char>::length(text);
        TMD5 pieces;
        // Each piece is one byte longer than the last, and std::min cuts the final one to what is
        // left. The 80-digit text goes in as 1 to 12 bytes (78 in sum) and then 2; the eleventh
        // piece covers bytes 55 to 65 and so straddles the 64-byte block border of MD5. For the
        // empty text the loop never runs, and Final has to work without any Update.
        for (size_t at = 0, n = 1; at < length; at += n, ++n) pieces.Update(text + at, std::min(n, length - at));
        EXPECT_EQ(Hex(pieces.Final()), digest) << text << " in pieces";
    }
}

TEST(Crypto, SHA256MatchesKnownAnswers) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : cases) {
        const size_t length = std::char_traits<char>::length(text);
        EXPECT_EQ(Hex(SHA256Digest(text, length)), digest) << text;
        // The same in pieces of 1, 2, 3 ... bytes.
        TSHA256 pieces;
        // The third text has 56 bytes: too many for the end mark and the 8-byte length to fit in
        // the same 64-byte block, so the padding needs a second one. Its last piece is min(11, 1)
        // = 1 byte.
        for (size_t at = 0, n = 1; at < length; at += n, ++n) pieces.Update(text + at, std::min(n, length - at));
        EXPECT_EQ(Hex(pieces.Final()), digest) << text << " in pieces";
    }
}

// The copy has no bounds check, so the text must not decode to more bytes than the key holds. A
// shorter text would leave zeros at the end.
TAESKey Key(const std::string& hex) {
    TAESKey key{};
    const auto bytes = HexToBytes(hex);
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// Every AES engine of the build runs the same known answers.
class AESEngines : public ::testing::TestWithParam<TAESEngine> {};

TEST_P(AESEngines, MatchTheFips197Example) {
    TAES128 aes(Key("000102030405060708090a0b0c0d0e0f"), GetParam());
    const auto plain = HexToBytes("00112233445566778899aabbccddeeff");
    std::vector<uint8_t> out(16);
    // The last argument counts blocks of 16 bytes, not bytes.
    aes.Encipher(plain.data(), out.data(), 1);
    EXPECT_EQ(Hex(out), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // Source and target are the same buffer here, so an engine has to read a block before it
    // overwrites it.
    aes.Decipher(out.data(), out.data(), 1);
    EXPECT_EQ(out, plain);
}

TEST_P(AESEngines, WorkOnManyBlocksInOneCallAndInPlace) {
    // Four blocks of the ECB-AES128 example: every block on its own.
    TAES128 aes(Key("2b7e151628aed2a6abf7158809cf4f3c"), GetParam());
    const auto plain = HexToBytes(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher =
        "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
        "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4";
    std::vector<uint8_t> out(plain.size());
    aes.Encipher(plain.data(), out.data(), 4);
    EXPECT_EQ(Hex(out), cipher);
    // The in-place run starts from a copy, because plain is still needed for the comparison after
    // deciphering.
    std::vector<uint8_t> inPlace = plain;
    aes.Encipher(inPlace.data(), inPlace.data(), 4);
    EXPECT_EQ(Hex(inPlace), cipher);
    aes.Decipher(inPlace.data(), inPlace.data(), 4);
    EXPECT_EQ(inPlace, plain);
}

TEST_P(AESEngines, AgreeWithTheLibraryOnEveryBlockCount) {
    // 1 to 19 blocks from an unaligned buffer: the bulk steps of four and of
    // eight blocks and the rest.
    std::vector<uint8_t> buffer(16 * 19 + 1);
    // The values step by 7 modulo 256, so any 16 consecutive blocks differ from one another and a
    // block that is swapped or processed twice shows up.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
    const TAESKey key = Key("00112233445566778899aabbccddeeff");
    // With the Library engine as parameter both objects use the same code, and the round trip
    // below is the check that still says something.
    TAES128 library(key, TAESEngine::Library), engine(key, GetParam());
    for (size_t blocks = 1; blocks <= 19; ++blocks) {
        // The offset of one byte is the reason for the extra byte in both buffers: 19 blocks
        // occupy bytes 1 to 304 of the 305.
        const uint8_t* plain = buffer.data() + 1;
        std::vector<uint8_t> expected(blocks * 16), actual(blocks * 16 + 1);
        library.Encipher(plain, expected.data(), blocks);
        engine.Encipher(plain, actual.data() + 1, blocks);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), actual.begin() + 1)) << blocks;
        // Deciphering overwrites the ciphertext, so it has to follow the comparison with the
        // library's output.
        engine.Decipher(actual.data() + 1, actual.data() + 1, blocks);
        EXPECT_TRUE(std::equal(plain, plain + blocks * 16, actual.begin() + 1)) << blocks;
    }
}

// The lambda names each instance after its engine. GoogleTest accepts only letters, digits and
// underscores in such names and wants them unique, which AESEngineName has to respect for a new
// engine.
INSTANTIATE_TEST_SUITE_P(Crypto, AESEngines, ::testing::ValuesIn(AvailableAESEngines()),
                         [](const auto& info) { return AESEngineName(info.param); });

TEST(Crypto, ModPowOfLittleEndianNumbers) {
    // All four numbers are hex text with the least significant byte first: "a10c" is 0x0ca1 =
    // 3233, and "e60a" is 0x0ae6 = 2790.
    struct Case { const char* base; const char* exponent; const char* modulus; const char* result; };
    const Case cases[] = {
        // The textbook RSA pair n = 61 * 53, e = 17, d = 2753: 65 -> 2790 -> 65.
        {"41", "11", "a10c", "e60a"},
        {"e60a", "c10a", "a10c", "4100"},
        // 128-bit case: the result is padded to the modulus length.
        {"7766554433221100efcdab8967452301", "010001", "ffffffffffffffffffffffffffffff7f",
         "d7e59bc323ef4d5db0a6dbabf7462239"},
        {"00", "05", "a10c", "0000"},
        {"1234", "", "a10c", "0100"},  // exponent zero
    };
    // The result has as many bytes as the modulus, hence "4100" for 65 and "0000" for zero. An
    // empty exponent counts as zero and gives 1, written "0100".
    for (const Case& c : cases)
        EXPECT_EQ(Hex(ModPowLE(HexToBytes(c.base), HexToBytes(c.exponent), HexToBytes(c.modulus))),
                  c.result) << c.base << "^" << c.exponent;
    // A modulus of zero raises, even when it is written with several zero bytes.
    EXPECT_THROW(ModPowLE({1}, {1}, {0, 0}), Exception);
}

TEST(Crypto, HexConversionRejectsMalformedText) {
    // Both letter cases are read, while the output is lower case.
    EXPECT_EQ(Hex(HexToBytes("00aBfF")), "00abff");
    // The first text has an odd number of digits; the second has an even number, but its letters
    // are not hex digits.
    EXPECT_THROW(HexToBytes("abc"), EConvertError);
    EXPECT_THROW(HexToBytes("zz"), EConvertError);
}

}  // namespace
