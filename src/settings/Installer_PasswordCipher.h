// The stored form of the proxy password: AES-128 in ECB mode under the MD5
// digest of a pass phrase, the last block carrying the count of its bytes,
// written as Base64 text.
#pragma once

#include <string>

namespace PasswordCipher {
// (n div 16 + 1) blocks for n bytes of password, also for an empty one.
std::string Encode(const std::string& password, const std::string& passPhrase);
// Raises EConvertError for text that is no Base64, is shorter than one block
// or whose final block counts more than 15 bytes.
std::string Decode(const std::string& text, const std::string& passPhrase);
}  // namespace PasswordCipher
