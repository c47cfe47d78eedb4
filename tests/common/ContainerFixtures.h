// Containers for the tests, made with vorlume-pack's library and a key pair
// made for the tests only (1024 bits, public exponent 257).
#pragma once

#include "TestSigningKey.h"
#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A package the installer accepts and two it refuses for their content: a
// file whose data is not what its checksum says, and a path outside the
// installation directory.
struct TRefusedPackages {
    TContainerBuilder Good, Swapped, Outside;
    TRefusedPackages() {
        Good.AddPackageFile("", "readme.txt", Bytes("text"));
        Swapped.AddPackageFile("lib", "a.dll", Bytes("genuine"));
        Swapped.Writer.Files[0].Data = ZlibCompress(Bytes("forged").data(), 6);
        Outside.AddPackageFile("..", "x.dll", Bytes("payload"));
    }
};
