// The portable helpers of the crypto layer.
#include "platform/Crypto.h"

#include "platform/AesNi.h"
#include "platform/Exceptions.h"

TMD5Digest MD5Digest(const std::string& text) { return MD5Digest(text.data(), text.size()); }

std::vector<TAESEngine> AvailableAESEngines() {
    std::vector<TAESEngine> engines{TAESEngine::Library};
    if (AesNiAvailable()) engines.push_back(TAESEngine::Processor);
    if (AesWideAvailable()) engines.push_back(TAESEngine::WideProcessor);
    return engines;
}

std::string AESEngineName(TAESEngine engine) {
    switch (engine) {
    case TAESEngine::Library: return "Library";
    case TAESEngine::Processor: return "Processor";
    case TAESEngine::WideProcessor: return "WideProcessor";
    }
    return "unknown";
}

std::string BytesToHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::vector<uint8_t> HexToBytes(const std::string& text) {
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw EConvertError("\"" + text + "\" is not hexadecimal text");
    };
    if (text.size() % 2 != 0) throw EConvertError("\"" + text + "\" is not hexadecimal text");
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    return bytes;
}
