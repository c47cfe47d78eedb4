#include "settings/Installer_PasswordCipher.h"

#include "foundation/Unit_Base64.h"
#include "platform/Crypto.h"
#include "platform/Exceptions.h"

#include <cstring>
#include <vector>

namespace {
constexpr size_t kBlock = 16;

TAESKey KeyOf(const std::string& passPhrase) { return MD5Digest(passPhrase); }
}  // namespace

namespace PasswordCipher {

std::string Encode(const std::string& password, const std::string& passPhrase) {
    const size_t n = password.size();
    const size_t blocks = n / kBlock + 1;
    std::vector<uint8_t> data(blocks * kBlock, 0);
    std::memcpy(data.data(), password.data(), n);
    data.back() = static_cast<uint8_t>(n % kBlock);
    TAES128(KeyOf(passPhrase)).Encipher(data.data(), data.data(), blocks);
    return Base64Encode(data.data(), data.size());
}

std::string Decode(const std::string& text, const std::string& passPhrase) {
    std::vector<uint8_t> data;
    if (!Base64Decode(text, data)) throw EConvertError("Invalid Base64 text of a password");
    const size_t blocks = data.size() / kBlock;
    if (blocks == 0) throw EConvertError("Enciphered password too short");
    TAES128(KeyOf(passPhrase)).Decipher(data.data(), data.data(), blocks);
    const uint8_t count = data[blocks * kBlock - 1];
    if (count >= kBlock) throw EConvertError("Invalid final block of a password");
    return std::string(reinterpret_cast<const char*>(data.data()), (blocks - 1) * kBlock + count);
}

}  // namespace PasswordCipher
