// Writing "tGDF" data files: a key tree and binary files, laid out as header,
// key section, the data of each binary file, binary-file directory and extra
// block, every piece enciphered on its own.
#pragma once

#include "foundation/Unit_CryptFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct TWriterFile {
    std::string Name;
    std::vector<uint8_t> Data;  // the bytes to encipher
    int32_t Size = 0;           // the plain length the directory records
};

class TDataFileWriter {
public:
    TDataKey Root{"root"};
    std::vector<TWriterFile> Files;

    // The plain key section of Root's tree: directory, then data area.
    // Raises Exception for a key name longer than 32 bytes.
    std::vector<uint8_t> PlainKeySection();
    TMD5Digest KeyDigest();

    // Writes the whole container at target's position; the extra block is
    // left out when extra is empty.
    void SaveToStream(TStream& target, const std::string& passPhrase, const std::string& extra);

    // The same with a given plain key section of keyCount directory entries
    // in place of Root's, for containers whose tree the writer cannot express.
    void SaveWithKeySection(TStream& target, const std::string& passPhrase, const std::string& extra,
                            const std::vector<uint8_t>& keyPlain, uint32_t keyCount);
};
