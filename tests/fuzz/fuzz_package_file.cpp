// Outside bytes as a package file: the seeds are packages signed with the
// tests' key, so mutations of the file directory, the embedded files, the
// sizes and the header reach every check behind the signature. A package that
// passes is unpacked into a scratch directory, whose files must then be
// exactly the package's entries at their recorded sizes.
#include "common/TestSigningKey.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vorlume-fuzz-package-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int32_t>(size));
    std::unique_ptr<TVorlumePackageFile> package;
    try {
        package = std::make_unique<TVorlumePackageFile>(stream, TestKeys());
    } catch (const std::exception&) {
        return 0;
    }
    fs::remove_all(Scratch());
    fs::create_directories(Scratch());
    std::vector<std::string> installed;
    try {
        package->ExtractTo(Scratch().string() + "/", nullptr, installed);
    } catch (const std::exception&) {
        return 0;  // a damaged zlib stream or a size that does not hold
    }
    for (const TPackageEntry& entry : package->Entries) {
        std::string path = entry.RelativePath;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::error_code error;
        if (fs::file_size(Scratch() / path, error) != entry.Size || error) std::abort();
    }
    return 0;
}
