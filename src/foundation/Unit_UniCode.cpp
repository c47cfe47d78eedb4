#include "foundation/Unit_UniCode.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <algorithm>
#include <iterator>

namespace {
THandle OpenByMode(const std::string& fileName, uint16_t mode) {
    if (mode == fmCreate) return FileCreateAlways(fileName);
    static constexpr TFileAccess kAccess[] = {TFileAccess::Read, TFileAccess::Write,
                                              TFileAccess::ReadWrite, TFileAccess::None};
    // Sharing values 0 and 1 both grant nothing; values above 4 are not used.
    static constexpr TFileShare kShare[] = {TFileShare::None, TFileShare::None, TFileShare::Read,
                                            TFileShare::Write, TFileShare::ReadWrite};
    const unsigned share = (mode >> 4) & 0x0F;
    return FileOpenExisting(fileName, kAccess[mode & 0x03],
                            share < std::size(kShare) ? kShare[share] : TFileShare::None);
}

template <typename TPointer, typename TTransfer>
int32_t InPieces(TPointer buffer, int32_t count, TTransfer transfer) {
    int32_t total = 0;
    while (count > 0) {
        const int32_t piece = std::min(count, TUniCodeFileStream::PieceSize);
        const int32_t n = std::max(0, transfer(buffer, piece));
        total += n;
        if (n < piece) break;
        buffer += piece;
        count -= piece;
    }
    return total;
}

// Creates dir after its parents; false at the first level that cannot be made.
bool ForceLevels(const std::string& dir, std::vector<std::string>* made) {
    if (DirectoryExists(dir)) return true;
    size_t cut = dir.size();
    while (cut > 0 && !IsPathDelimiter(dir[cut - 1])) --cut;
    if (cut > 0 && !ForceLevels(ExcludeTrailingPathDelimiter(dir.substr(0, cut)), made)) return false;
    if (CreateSingleDirectory(dir)) {
        if (made) made->push_back(dir);
        return true;
    }
    return DirectoryExists(dir);
}
}  // namespace

TUniCodeFileStream::TUniCodeFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(OpenByMode(fileName, mode)), FileName(fileName) {
    if (FHandle == INVALID_THANDLE) {
        if (mode == fmCreate) throw EFCreateError("Unable to create file \"" + fileName + "\"");
        throw EFOpenError("Unable to open file \"" + fileName + "\"");
    }
}

TUniCodeFileStream::~TUniCodeFileStream() { FileClose(FHandle); }

int32_t TUniCodeFileStream::Read(void* buffer, int32_t count) {
    return InPieces(static_cast<uint8_t*>(buffer), count,
                    [this](uint8_t* p, int32_t n) { return THandleStream::Read(p, n); });
}

int32_t TUniCodeFileStream::Write(const void* buffer, int32_t count) {
    return InPieces(static_cast<const uint8_t*>(buffer), count,
                    [this](const uint8_t* p, int32_t n) { return THandleStream::Write(p, n); });
}

bool CreateDirUTF8(const std::string& path) {
    try {
        return CreateSingleDirectory(path);
    } catch (...) {
        return false;
    }
}

void ForceDirectoriesUTF8(const std::string& path, std::vector<std::string>* made) {
    if (path.empty() || !ForceLevels(ExcludeTrailingPathDelimiter(path), made))
        throw EFCreateError("Unable to create directory \"" + path + "\"");
}
