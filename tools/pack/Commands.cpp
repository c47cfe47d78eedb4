// The commands of vorlume-pack.
#include "Commands.h"

#include "CommandSupport.h"
#include "ExtractRun.h"
#include "SigningKeys.h"
#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A write-only stream onto an output file stream: containers go to their
// file as they are written, not through a growing copy in memory.
class TOutputStream : public TStream {
public:
    explicit TOutputStream(std::ostream& out) : FOut(out) {}
    int32_t Read(void*, int32_t) override { throw EReadError("output streams cannot be read"); }
    int32_t Write(const void* buffer, int32_t count) override {
        FOut.write(static_cast<const char*>(buffer), count);
        if (!FOut) return 0;
        FPosition += count;
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (offset != 0 || origin != TSeekOrigin::soCurrent) throw EStreamError("output streams cannot seek");
        return FPosition;
    }

private:
    std::ostream& FOut;
    int64_t FPosition = 0;
};

void SaveContainer(TContainerBuilder& builder, const TOptions& options) {
    const std::string out = options.Required("--out");
    const std::string keyFile = options.Required("--key");
    const TSigningKey key = LoadSigningKey(keyFile);
    const std::string pass = PassPhrase(options);
    // The signer's fingerprint, under the signature, lets inspect name the key.
    builder.Writer.Root.AddKey(std::make_unique<TStringDataKey>("signer", KeyFingerprint(keyFile)));
    WriteAtomically(out, [&](std::ostream& o) {
        TOutputStream target(o);
        builder.Save(target, pass, key);
    });
}

// Splits a target path at its last delimiter into directory and file name.
std::pair<std::string, std::string> SplitTarget(const std::string& target) {
    const size_t cut = target.find_last_of("\\/");
    if (cut == std::string::npos) return {"", target};
    return {target.substr(0, cut), target.substr(cut + 1)};
}

// Checks the target path; the source is read when the file is compressed,
// and a failure to read it is told with where (a manifest line, or nothing).
TPackageSource PackageEntry(const std::string& target, const std::string& source, const std::string& where = "") {
    auto [directory, fileName] = SplitTarget(target);
    // The same rules as the installer's: a maker learns of a bad place when packing.
    const std::string problem = PackagePathProblem(directory, fileName);
    if (!problem.empty()) throw Exception("invalid file path: " + PrintableText(target) + " (" + problem + ")");
    return {directory, fileName, [source, where] {
                try {
                    return ReadWholeFile(source);
                } catch (const Exception& e) {
                    throw Exception(where + e.what());
                }
            }};
}

// Before anything is read: no two files at one place.
void CheckPackagePaths(const std::vector<TPackageSource>& entries) {
    std::vector<std::string> paths;
    for (const TPackageSource& entry : entries)
        paths.push_back(entry.Directory.empty() ? entry.FileName : entry.Directory + "\\" + entry.FileName);
    CheckPackagePathsDistinct(paths);
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Manifest lines: "source -> directory/filename"; the source relative to the
// manifest's folder or absolute; "/" in the directory stands for "\". A target
// named twice (in any case, as Windows compares names) and a manifest without
// any file are refused.
std::vector<TPackageSource> ManifestEntries(const std::string& manifest) {
    std::vector<TPackageSource> entries;
    std::ifstream in(manifest);
    if (!in) throw Exception("cannot read " + manifest);
    const fs::path base = fs::path(manifest).parent_path();
    std::map<std::string, int> targets;  // lower-cased target -> line
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = manifest + ":" + std::to_string(number) + ": ";
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t arrow = text.find(" -> ");
        if (arrow == std::string::npos) throw Exception(where + "expected \"source -> directory/filename\"");
        std::string target = Trimmed(text.substr(arrow + 4));
        std::replace(target.begin(), target.end(), '/', '\\');
        std::string key = target;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto [first, added] = targets.emplace(key, number);
        if (!added)
            throw Exception(where + "duplicate target " + target + " (first on line " +
                            std::to_string(first->second) + ")");
        try {
            entries.push_back(PackageEntry(target, (base / Trimmed(text.substr(0, arrow))).string(), where));
        } catch (const Exception& e) {
            throw Exception(where + e.what());
        }
    }
    if (targets.empty())
        throw Exception(manifest + ":" + std::to_string(number) + ": the manifest names no file");
    return entries;
}

std::vector<TPackageSource> DirectoryEntries(const std::string& root) {
    if (!fs::is_directory(root)) throw Exception("not a directory: " + root);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<TPackageSource> entries;
    for (const fs::path& file : files) {
        std::string target = fs::relative(file, root).generic_string();
        std::replace(target.begin(), target.end(), '/', '\\');
        entries.push_back(PackageEntry(target, file.string()));
    }
    return entries;
}

void PrintKey(TDataKey& key, int depth) {
    std::cout << std::string(2 * depth, ' ') << PrintableText(key.Name);
    switch (key.DataType()) {
    case 1: {
        std::string value;
        key.AsString(value);
        std::cout << " = \"" << PrintableText(value) << "\"";
        break;
    }
    case 2: std::cout << " = " << key.AsInteger(); break;
    case 3: std::cout << " = " << key.AsFloat(); break;
    case 4: std::cout << " = <" << key.DataSize() << " bytes>"; break;
    default: break;
    }
    std::cout << "\n";
    for (auto& child : key.Keys) PrintKey(*child, depth + 1);
}

TContainerKeys Keys(const TOptions& options) {
    return {PassPhrase(options), LoadPublicKey(options.Required("--public-key"))};
}

// A resource's type or name as one file-name component.
std::string SafeComponent(const std::string& s) {
    if (s.empty() || s == "." || s == ".." || s.find_first_of("/\\:") != std::string::npos || PrintableText(s) != s)
        throw Exception("resource name not usable as a file name: " + PrintableText(s));
    return s;
}

}  // namespace

int KeygenCommand(const TArguments& args) {
    const TOptions options(args, {"--out", "--public"});
    const std::string out = options.Required("--out");
    if (fs::exists(out)) throw Exception(out + " exists; not overwriting a key");
    const TSigningKey key = GenerateSigningKey(out, options.Get("--public"));
    std::cout << "modulus  " << PublicModulusText(key) << "\nexponent " << PublicExponentText(key)
              << "\nsha256   " << KeyFingerprint(out) << "\n";
    return 0;
}

int PubkeyCommand(const TArguments& args) {
    const TOptions options(args, {"--key", "--header"});
    const TContainerPublicKey key = LoadPublicKey(options.Required("--key"));
    if (options.Get("--header").empty()) {
        std::cout << "modulus  " << key.Modulus << "\nexponent " << key.Exponent << "\nsha256   "
                  << KeyFingerprint(options.Get("--key")) << "\n";
        return 0;
    }
    std::ostringstream text;
    text << "// Generated by vorlume-pack from the build's signing key; do not edit.\n"
            "#pragma once\n\nnamespace BuildSettings {\n"
            "// Modulus (256 digits) and public exponent (4 digits), least significant byte first.\n"
            "struct TContainerPublicKeyText {\n    const char* Modulus;\n    const char* Exponent;\n};\n"
            "inline constexpr TContainerPublicKeyText ContainerPublicKey{\n    \"" << key.Modulus
         << "\",\n    \"" << key.Exponent << "\"};\n"
            "}  // namespace BuildSettings\n";
    const std::string header = options.Get("--header");
    WriteAtomically(header, [&](std::ostream& o) { o << text.str(); });
    std::cout << "sha256   " << KeyFingerprint(options.Get("--key")) << "\n";
    return 0;
}

int ResourceCommand(const TArguments& args) {
    const TOptions options(args, With({"--out", "--key"}));
    if (options.Positional.empty() || options.Positional.size() % 3 != 0)
        throw Exception("expected TYPE NAME FILE triples");
    TContainerBuilder builder;
    for (size_t i = 0; i < options.Positional.size(); i += 3)
        builder.AddResource(options.Positional[i], options.Positional[i + 1],
                            ReadWholeFile(options.Positional[i + 2]));
    SaveContainer(builder, options);
    return 0;
}

int PackageCommand(const TArguments& args) {
    const TOptions options(args, With({"--out", "--key", "--dir", "--manifest", "--autorun"}));
    if (!options.Positional.empty()) throw Exception("unexpected argument " + options.Positional[0]);
    if (options.Get("--dir").empty() == options.Get("--manifest").empty())
        throw Exception("give either --dir or --manifest");
    TContainerBuilder builder;
    if (!options.Get("--autorun").empty()) builder.SetAutoRunCommand(options.Get("--autorun"));
    const std::vector<TPackageSource> entries = options.Get("--dir").empty()
                                                    ? ManifestEntries(options.Get("--manifest"))
                                                    : DirectoryEntries(options.Get("--dir"));
    CheckPackagePaths(entries);
    builder.AddPackageFiles(entries);
    SaveContainer(builder, options);
    return 0;
}

int InspectCommand(const TArguments& args) {
    const TOptions options(args, With({"--public-key"}));
    if (options.Positional.size() != 1) throw Exception("expected one container file");
    TMemoryStream stream;
    LoadContainer(options.Positional[0], stream);
    stream.SetPosition(0);
    TDataFileHeader header;
    header.Read(stream);
    std::cout << "key section   " << header.KeySectionEnd - TDataFileHeader::kSize << " bytes enciphered, "
              << header.KeyPlainEnd - TDataFileHeader::kSize << " plain, " << header.KeyCount << " keys\n"
              << "key digest    " << BytesToHex(header.KeyDigest.data(), 16) << "\n"
              << "file list     " << header.FileCount << " files, directory at " << header.FileDirOffset << "\n"
              << "extra block   " << header.ExtraLength << " bytes at " << header.ExtraOffset << "\n";
    const std::string pass = PassPhrase(options);
    const std::string& path = options.Positional[0];
    std::string extra;
    std::unique_ptr<TDataFile> dataFile;
    try {
        dataFile = OpenDataFile(stream, pass, extra);
    } catch (const std::exception& e) {
        throw Exception(RefusalText("package", path, e.what()));
    }
    std::string signer = "not recorded";
    if (dataFile->Root().HasKey("signer")) dataFile->Root().GetKey("signer").AsString(signer);
    std::cout << "signature     " << PrintableText(extra.c_str()) << "\nsigning key   sha256 " << PrintableText(signer)
              << "\nkey tree\n";
    PrintKey(dataFile->Root(), 1);
    stream.SetPosition(0);
    auto files = ReadBinaryFileList(stream, DataFileKey(pass));
    std::cout << "files\n";
    for (int32_t i = 0; i < files->Count(); ++i)
        std::cout << "  " << i << " " << PrintableText(files->GetItem(i).Name) << ": " << files->GetItem(i).Size
                  << " bytes, " << files->GetItem(i).Stream->GetSize() << " compressed\n";
    // With the public key, the whole check that verify makes.
    if (!options.Get("--public-key").empty()) {
        const TContainerKeys keys = Keys(options);
        const std::string kind = IsPackage(*dataFile) ? "package" : "container";
        dataFile.reset();
        files.reset();
        try {
            VerifyContainer(stream, keys);
        } catch (const std::exception& e) {
            throw Exception(RefusalText(kind, path, e.what()));
        }
        std::cout << "check         valid\n";
    }
    return 0;
}

int VerifyCommand(const TArguments& args) {
    const TOptions options(args, With({"--public-key"}));
    if (options.Positional.size() != 1) throw Exception("expected one container file");
    TMemoryStream stream;
    LoadContainer(options.Positional[0], stream);
    const TContainerKeys keys = Keys(options);
    std::string kind = "package";  // what cannot be opened is named as the installer names a package
    try {
        VerifyContainer(stream, keys, &kind);
    } catch (const std::exception& e) {
        std::cout << "invalid: " << RefusalText(kind, options.Positional[0], e.what()) << "\n";
        return 1;
    }
    std::cout << "valid\n";
    return 0;
}

int ExtractCommand(const TArguments& args) {
    const TOptions options(args, With({"--out", "--public-key"}));
    if (options.Positional.size() != 1) throw Exception("expected one container file");
    TMemoryStream stream;
    LoadContainer(options.Positional[0], stream);
    const TContainerKeys keys = Keys(options);
    const std::string out = options.Required("--out");
    std::string extra;
    if (IsPackage(*OpenSignedContainer(stream, keys, extra))) {
        TVorlumePackageFile package(stream, keys);
        std::vector<std::string> installed;
        TExtractRun run(out, package.Entries);
        package.ExtractTo(out + "/", nullptr, installed);
        run.Commit();
        for (const std::string& f : installed) std::cout << PrintableText(f) << "\n";
        if (!package.AutoRunCommand.empty()) std::cout << "autorun: " << PrintableText(package.AutoRunCommand) << "\n";
        return 0;
    }
    TCryptedResource resource(stream, keys);
    for (int32_t i = 0; i < resource.FileList->Count(); ++i) {
        TDataKey& key = resource.DataFile->Root().GetKey("file" + std::to_string(i));
        std::string type, name;
        key.GetString("type", type);
        key.GetString("name", name);
        const fs::path dir = fs::path(out) / SafeComponent(type);
        fs::create_directories(dir);
        TMemoryStream data;
        resource.ExtractFile(type, name, data);
        WriteAtomically((dir / SafeComponent(name)).string(), [&](std::ostream& o) {
            o.write(reinterpret_cast<const char*>(data.Memory()), data.GetSize());
        });
        std::cout << PrintableText(type) << "/" << PrintableText(name) << "\n";
    }
    return 0;
}
