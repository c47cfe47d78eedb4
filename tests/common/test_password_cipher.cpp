// Base64 text and the stored form of the proxy password, with answers made
// independently (RFC 4648 and openssl enc -aes-128-ecb -nopad).
#include "foundation/Unit_Base64.h"
#include "platform/Crypto.h"
#include "platform/Exceptions.h"
#include "settings/Installer_PasswordCipher.h"

#include <gtest/gtest.h>

namespace {

const char kPhrase[] = "MarbleKiteGuardWord";
const char kFilePhrase[] = "CopperLeafHiddenKey";

std::string Base64Of(const std::string& bytes) {
    return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xFB\xEF\xFF", "++//"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Of(bytes), text);
        std::vector<uint8_t> decoded{1};
        ASSERT_TRUE(Base64Decode(text, decoded)) << text;
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes);
    }
}

TEST(Base64, RefusesTextThatIsNotWholePaddedGroups) {
    for (const char* text : {"Zg=", "Zg", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9*", "Zm 9v", "Zm9v\r\n", "-_8="}) {
        std::vector<uint8_t> decoded{1};
        EXPECT_FALSE(Base64Decode(text, decoded)) << text;
        EXPECT_TRUE(decoded.empty()) << text;
    }
}

TEST(PasswordCipher, MatchesKnownCipherTexts) {
    const struct {
        const char* Password;
        const char* PassPhrase;
        const char* Stored;
    } cases[] = {
        {"", kPhrase, "f75ytq7iPGf+bsvtVPLGJw=="},
        {"secret", kPhrase, "5gKOfNs54m3mv7+CSVlrlw=="},
        {"0123456789abcdef", kFilePhrase, "OSxEuUzL3uT9GkdEOXoqrAZ8XliubYV0H0W5TXv1Qxg="},
        {"p\xC3\xA4ss w\xC3\xB6rd with more than 16", kFilePhrase, "g769w9hyYLY7YAeFGT1C8NfuwfHwkHQnFSPuB66bt8I="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordCipher::Encode(c.Password, c.PassPhrase), c.Stored) << c.Password;
        EXPECT_EQ(PasswordCipher::Decode(c.Stored, c.PassPhrase), c.Password) << c.Password;
    }
}

TEST(PasswordCipher, OneMoreBlockThanWholeBlocksOfPassword) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        const std::string password(n, 'x');
        const std::string stored = PasswordCipher::Encode(password, kPhrase);
        EXPECT_EQ(stored.size(), ((n / 16 + 1) * 16 + 2) / 3 * 4) << n;
        EXPECT_EQ(PasswordCipher::Decode(stored, kPhrase), password) << n;
    }
}

TEST(PasswordCipher, DecodingIgnoresBytesAfterTheLastWholeBlock) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Base64Decode(PasswordCipher::Encode("secret", kPhrase), bytes));
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_EQ(PasswordCipher::Decode(Base64Encode(bytes.data(), bytes.size()), kPhrase), "secret");
}

TEST(PasswordCipher, DecodingFailsCleanlyOnBadInput) {
    // One block whose count byte says 16.
    uint8_t block[16] = {};
    block[15] = 16;
    TAES128(MD5Digest(std::string(kPhrase))).Encipher(block, block, 1);
    const std::string cases[] = {
        "not base64!",
        Base64Of("fifteen bytes!!"),
        Base64Encode(block, sizeof block),
        "",
    };
    for (const std::string& text : cases) EXPECT_THROW(PasswordCipher::Decode(text, kPhrase), EConvertError) << text;
}

}  // namespace
