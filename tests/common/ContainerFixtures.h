// Containers for the tests, made with vorlume-pack's library and a key pair
// made for the tests only (1024 bits, public exponent 257).
#pragma once

#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const TSigningKey& TestSigningKey() {
    static const TSigningKey key{
        HexToBytes("cb21b1bec86147b6fba2fbb395d8f5a4dbf32cf1291696cc907a349cc994d25c5a37dc8368842ad9"
                   "e3495f79e6037fa4fc08cd068f07776303b444ed87e393c752c6f4485099b44830aba7b984c5e865"
                   "1bb868dde7adfeff7e1922828cb4f544577f22918984e52abf30188ee7b3a13b94ca99fcc5347814"
                   "a28f0baad3a02ec0"),
        HexToBytes("0101"),
        HexToBytes("318990281ee56d9560341b8b31c40dbf794712bb0b7997b5a2d60a1a79566b21517ebda4a1eb52af"
                   "d15ebd1103085583b5222ca06e83bb031f59d560bff9b3d6444884499b1c63586c646b8553ff60ae"
                   "215e7ea4791d827db98b2dee2259b7f2ef5f76ec4d7df5453da93c48bf8d8e72d2f1e81e56b69045"
                   "f202493427b59636")};
    return key;
}

inline const TContainerKeys& TestKeys() {
    static const TContainerKeys keys{"test container pass phrase",
                                     {PublicModulusText(TestSigningKey()), PublicExponentText(TestSigningKey())}};
    return keys;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string Text(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// Signs the builder's tree with the test key and writes the container.
inline std::unique_ptr<TMemoryStream> SaveSigned(TContainerBuilder& builder) {
    auto stream = std::make_unique<TMemoryStream>();
    builder.Save(*stream, TestKeys().PassPhrase, TestSigningKey());
    stream->SetPosition(0);
    return stream;
}

// Writes the container with a given signature text in its extra block.
inline std::unique_ptr<TMemoryStream> SaveWithSignature(TContainerBuilder& builder, const std::string& signature) {
    auto stream = std::make_unique<TMemoryStream>();
    builder.Writer.SaveToStream(*stream, TestKeys().PassPhrase, SignatureExtraBlock(signature));
    stream->SetPosition(0);
    return stream;
}

// Expects the call to raise an exception of class E with exactly that message.
#define EXPECT_RAISES(statement, E, message)                                 \
    do {                                                                     \
        try {                                                                \
            statement;                                                       \
            ADD_FAILURE() << "no exception from " #statement;                \
        } catch (const E& e) {                                               \
            EXPECT_EQ(e.Message, message) << #statement;                     \
        }                                                                    \
    } while (0)
