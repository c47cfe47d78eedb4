// Outside bytes as a resource container, and as the signature text of a
// valid data file: refusal by exception only, and no forged signature.
#include "packages/Unit_CryptedResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The public half of a key pair made for tests; its private half is nowhere here.
const TContainerKeys kKeys{
    "fuzz",
    {"cb21b1bec86147b6fba2fbb395d8f5a4dbf32cf1291696cc907a349cc994d25c5a37dc8368842ad9"
     "e3495f79e6037fa4fc08cd068f07776303b444ed87e393c752c6f4485099b44830aba7b984c5e865"
     "1bb868dde7adfeff7e1922828cb4f544577f22918984e52abf30188ee7b3a13b94ca99fcc5347814"
     "a28f0baad3a02ec0",
     "0101"}};

// An empty, well-formed container: header, a key section without keys and an
// empty file directory.
TDataFile& EmptyDataFile() {
    static TMemoryStream stream;
    static std::unique_ptr<TDataFile> file;
    if (!file) {
        TAES128 aes(DataFileKey(kKeys.PassPhrase));
        const std::vector<uint8_t> empty = EncipherPiece(aes, nullptr, 0);
        TDataFileHeader header;
        header.KeySectionEnd = TDataFileHeader::kSize + 16;
        header.KeyPlainEnd = TDataFileHeader::kSize;
        header.KeyDigest = MD5Digest(nullptr, 0);
        header.FileDirOffset = header.KeySectionEnd;
        header.FileDirLength = 16;
        header.FileDirDigest = header.KeyDigest;
        header.Write(stream);
        stream.WriteBuffer(empty.data(), 16);
        stream.WriteBuffer(empty.data(), 16);
        std::string extra;
        stream.SetPosition(0);
        file = std::make_unique<TDataFile>(stream, kKeys.PassPhrase, extra);
    }
    return *file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (VerifyContainerSignature(EmptyDataFile(), text, kKeys.PublicKey)) std::abort();

    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int32_t>(size));
    try {
        TCryptedResource resource(stream, kKeys);
        TMemoryStream target;
        resource.ExtractFile("TXT", "A", target);
    } catch (const std::exception&) {
    }
    return 0;
}
