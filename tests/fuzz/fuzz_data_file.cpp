// Outside bytes as a whole container: the header, the key section and the
// binary-file list must be refused with an exception, never read out of bounds.
#include "foundation/Unit_CryptFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int32_t>(size));
    try {
        std::string extra;
        stream.SetPosition(0);
        TDataFile file(stream, "fuzz", extra);
    } catch (const std::exception&) {
    }
    try {
        stream.SetPosition(0);
        auto list = ReadBinaryFileList(stream, DataFileKey("fuzz"));
    } catch (const std::exception&) {
    }
    return 0;
}
