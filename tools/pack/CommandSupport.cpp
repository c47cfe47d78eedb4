// What the commands of vorlume-pack share.
#include "CommandSupport.h"

#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Exceptions.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TOptions::TOptions(const TArguments& args, const std::set<std::string>& known) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0) {
            Positional.push_back(args[i]);
            continue;
        }
        if (!known.count(args[i])) throw Exception("unknown option " + args[i] + " (see --help)");
        if (i + 1 >= args.size()) throw Exception(args[i] + " needs a value");
        Values[args[i]] = args[i + 1];
        ++i;
    }
}

std::string TOptions::Get(const std::string& name) const {
    auto it = Values.find(name);
    return it == Values.end() ? std::string() : it->second;
}

std::string TOptions::Required(const std::string& name) const {
    const std::string v = Get(name);
    if (v.empty()) throw Exception(name + " is required (see --help)");
    return v;
}

const std::set<std::string> kPassOptions = {"--passphrase-file", "--passphrase-env"};

std::set<std::string> With(std::set<std::string> options) {
    options.insert(kPassOptions.begin(), kPassOptions.end());
    return options;
}

namespace {
// Reads a whole file into memory sized once from its length.
template <typename TTarget>
void ReadInto(const std::string& path, TTarget&& resize) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw Exception("cannot read " + path);
    const std::streamoff size = in.tellg();
    if (size < 0) throw Exception("cannot read " + path);
    in.seekg(0);
    char* data = resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(data, size)) throw Exception("cannot read " + path);
}
}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadInto(path, [&](size_t size) {
        bytes.resize(size);
        return reinterpret_cast<char*>(bytes.data());
    });
    return bytes;
}

void LoadContainer(const std::string& path, TMemoryStream& stream) {
    // The container's one copy in memory is the stream itself.
    ReadInto(path, [&](size_t size) {
        stream.SetSize(static_cast<int64_t>(size));
        return reinterpret_cast<char*>(stream.Memory());
    });
    if (stream.GetSize() < TDataFileHeader::kSize || std::memcmp(stream.Memory(), "tGDF", 4) != 0)
        throw Exception("not a container: " + path);
    stream.SetPosition(0);
}

std::string PassPhrase(const TOptions& options) {
    std::string pass;
    if (!options.Get("--passphrase-file").empty()) {
        const std::vector<uint8_t> bytes = ReadWholeFile(options.Get("--passphrase-file"));
        pass.assign(bytes.begin(), bytes.end());
        if (!pass.empty() && pass.back() == '\n') pass.pop_back();
        if (!pass.empty() && pass.back() == '\r') pass.pop_back();
    } else {
        const std::string name = options.Get("--passphrase-env").empty() ? "VORLUME_CONTAINER_PASSPHRASE"
                                                                         : options.Get("--passphrase-env");
        const char* value = std::getenv(name.c_str());
        if (!value) throw Exception("no pass phrase: set " + name + " or give --passphrase-file");
        pass = value;
    }
    if (pass.empty()) throw Exception("the pass phrase is empty");
    return pass;
}

namespace {
const char kWrongPassPhrase[] = "wrong pass phrase, or not a container of this pass phrase";
}  // namespace

std::unique_ptr<TDataFile> OpenDataFile(TStream& stream, const std::string& passPhrase, std::string& extra,
                                        const TKeySectionCheck& check) {
    stream.SetPosition(0);
    try {
        return std::make_unique<TDataFile>(stream, passPhrase, extra, check);
    } catch (const Exception& e) {
        // A wrong key gives either bad padding or a key section whose checksum fails.
        const std::string what = e.what();
        if (what == "encryption error" || what == "checksum error")
            throw Exception(kWrongPassPhrase);
        throw;
    }
}

std::string RefusalText(const std::string& kind, const std::string& path, const std::string& failure) {
    return ContainerFailureText(kind, fs::path(path).stem().string(),
                                failure == kWrongPassPhrase ? "encryption error" : failure);
}

void WriteAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    try {
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) throw Exception("cannot write " + path);
            write(out);
            out.flush();
            if (!out) throw Exception("cannot write " + path);
        }
        fs::rename(temp, path);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
}

bool IsPackage(TDataFile& dataFile) {
    TDataKey& root = dataFile.Root();
    return root.HasKey("autoruncommand") || (root.HasKey("file0") && root.GetKey("file0").HasKey("filename"));
}

std::unique_ptr<TDataFile> OpenSignedContainer(TStream& stream, const TContainerKeys& keys, std::string& extra) {
    return OpenDataFile(stream, keys.PassPhrase, extra, [&](const TMD5Digest& digest, const std::string& signature) {
        if (!VerifyContainerSignature(digest, signature, keys.PublicKey)) throw Exception("invalid signature");
    });
}

void VerifyContainer(TMemoryStream& stream, const TContainerKeys& keys, std::string* kind) {
    std::string extra;
    if (IsPackage(*OpenSignedContainer(stream, keys, extra))) {
        TVorlumePackageFile package(stream, keys);
        return;
    }
    if (kind) *kind = "container";
    TCryptedResource resource(stream, keys);
    for (int32_t i = 0; i < resource.FileList->Count(); ++i)
        CheckFileChecksum(resource.DataFile->Root().GetKey("file" + std::to_string(i)),
                          resource.FileList->GetItem(i), false);
}
