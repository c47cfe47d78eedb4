// The file stream for every file the installer opens or creates by name:
// UTF-8 names reach the system through its UTF-16 interface, and large
// transfers are split into pieces of at most 1 MiB.
#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <string>
#include <vector>

// Open modes: fmCreate, or an access value combined with a sharing value.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;  // others may read
constexpr uint16_t fmShareDenyRead = 0x0030;   // others may write
constexpr uint16_t fmShareDenyNone = 0x0040;   // others may read and write

class TUniCodeFileStream : public THandleStream {
public:
    // fmCreate makes a new file or empties an existing one (EFCreateError when
    // refused); any other mode opens an existing file (EFOpenError).
    TUniCodeFileStream(const std::string& fileName, uint16_t mode);
    ~TUniCodeFileStream() override;

    // Transfers in pieces of PieceSize; a piece that moves less (end of file,
    // disk full, a refused call) ends the transfer. Returns the bytes moved.
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;

    static constexpr int32_t PieceSize = 0x100000;

    const std::string FileName;
};

// Creates one directory whose parent exists. False when it was not created,
// an existing directory included; never raises.
bool CreateDirUTF8(const std::string& path);

// Creates the directory and every missing parent; made, when given, gets each
// directory this call creates, parents first. Raises EFCreateError naming the
// directory when the path is empty or a level cannot be created.
void ForceDirectoriesUTF8(const std::string& path, std::vector<std::string>* made = nullptr);
