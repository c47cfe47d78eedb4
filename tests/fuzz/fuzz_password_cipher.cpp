// Feeds arbitrary text to the stored-password decoder: it either gives a
// password that encodes back to a text decoding the same, or raises
// EConvertError; and any bytes survive encoding and decoding unchanged.
#include "platform/Exceptions.h"
#include "settings/Installer_PasswordCipher.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char phrase[] = "MarbleKiteGuardWord";
    if (PasswordCipher::Decode(PasswordCipher::Encode(text, phrase), phrase) != text) std::abort();
    try {
        const std::string password = PasswordCipher::Decode(text, phrase);
        if (PasswordCipher::Decode(PasswordCipher::Encode(password, phrase), phrase) != password) std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
