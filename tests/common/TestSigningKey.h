// A key pair made for the tests only (1024 bits, public exponent 257), and
// the keys that open containers signed with it.
#pragma once

#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/Crypto.h"

// Supplies one fixed key pair for signing test containers and, derived from its public half, the
// keys that open them, so the two cannot drift apart. Each function keeps its value in a
// function-local static, made on the first call and returned by reference, so callers share one
// object.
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
    // The public texts come from TestSigningKey(), which is therefore built before this object is
    // complete.
    static const TContainerKeys keys{"test container pass phrase",
                                     {PublicModulusText(TestSigningKey()), PublicExponentText(TestSigningKey())}};
    return keys;
}

