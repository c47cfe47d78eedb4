// The commands of vorlume-pack.
#include "Commands.h"

#include "SigningKeys.h"
#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "platform/Exceptions.h"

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

// "--name value" options and positional words.
struct TOptions {
    std::map<std::string, std::string> Values;
    std::vector<std::string> Positional;

    TOptions(const TArguments& args, const std::set<std::string>& known) {
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i].rfind("--", 0) != 0) {
                Positional.push_back(args[i]);
                continue;
            }
            if (!known.count(args[i])) throw Exception("unknown option " + args[i]);
            if (i + 1 >= args.size()) throw Exception(args[i] + " needs a value");
            Values[args[i]] = args[i + 1];
            ++i;
        }
    }
    std::string Get(const std::string& name) const {
        auto it = Values.find(name);
        return it == Values.end() ? std::string() : it->second;
    }
    std::string Required(const std::string& name) const {
        const std::string v = Get(name);
        if (v.empty()) throw Exception(name + " is required");
        return v;
    }
};

const std::set<std::string> kPassOptions = {"--passphrase-file", "--passphrase-env"};

std::set<std::string> With(std::set<std::string> options) {
    options.insert(kPassOptions.begin(), kPassOptions.end());
    return options;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("cannot read " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Exception("cannot read " + path);
    return bytes;
}

// Reads a container file into memory; refuses a file without the header.
void LoadContainer(const std::string& path, TMemoryStream& stream) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    if (bytes.size() < size_t(TDataFileHeader::kSize) || std::memcmp(bytes.data(), "tGDF", 4) != 0)
        throw Exception("not a container: " + path);
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
}

// The container pass phrase: from a file (one line) or an environment variable.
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

// Writes through a temporary file beside path, renamed into place at the end,
// so that a failure leaves no half-written file.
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

void SaveContainer(TContainerBuilder& builder, const TOptions& options) {
    const std::string out = options.Required("--out");
    const TSigningKey key = LoadSigningKey(options.Required("--key"));
    TMemoryStream container;
    builder.Save(container, PassPhrase(options), key);
    WriteAtomically(out, [&](std::ostream& o) {
        o.write(reinterpret_cast<const char*>(container.Memory()), container.GetSize());
    });
}

// Splits a target path at its last delimiter into directory and file name.
std::pair<std::string, std::string> SplitTarget(const std::string& target) {
    const size_t cut = target.find_last_of("\\/");
    if (cut == std::string::npos) return {"", target};
    return {target.substr(0, cut), target.substr(cut + 1)};
}

void AddPackageEntry(TContainerBuilder& builder, const std::string& target, const std::string& source) {
    auto [directory, fileName] = SplitTarget(target);
    if (fileName.empty() || !IsPackagePathContained(directory) || !IsPackagePathContained(fileName))
        throw Exception("invalid file path: " + target);
    builder.AddPackageFile(directory, fileName, ReadWholeFile(source));
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Manifest lines: "source -> directory/filename"; the source relative to the
// manifest's folder or absolute; "/" in the directory stands for "\".
void AddManifest(TContainerBuilder& builder, const std::string& manifest) {
    std::ifstream in(manifest);
    if (!in) throw Exception("cannot read " + manifest);
    const fs::path base = fs::path(manifest).parent_path();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t arrow = text.find(" -> ");
        if (arrow == std::string::npos)
            throw Exception(manifest + ":" + std::to_string(number) + ": expected \"source -> directory/filename\"");
        std::string target = Trimmed(text.substr(arrow + 4));
        std::replace(target.begin(), target.end(), '/', '\\');
        AddPackageEntry(builder, target, (base / Trimmed(text.substr(0, arrow))).string());
    }
}

void AddDirectoryTree(TContainerBuilder& builder, const std::string& root) {
    if (!fs::is_directory(root)) throw Exception("not a directory: " + root);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string target = fs::relative(file, root).generic_string();
        std::replace(target.begin(), target.end(), '/', '\\');
        AddPackageEntry(builder, target, file.string());
    }
}

void PrintKey(TDataKey& key, int depth) {
    std::cout << std::string(2 * depth, ' ') << key.Name;
    switch (key.DataType()) {
    case 1: {
        std::string value;
        key.AsString(value);
        std::cout << " = \"" << value << "\"";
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

bool IsPackage(TDataFile& dataFile) {
    TDataKey& root = dataFile.Root();
    return root.HasKey("autoruncommand") || (root.HasKey("file0") && root.GetKey("file0").HasKey("filename"));
}

TContainerKeys Keys(const TOptions& options) {
    return {PassPhrase(options), LoadPublicKey(options.Required("--public-key"))};
}

// A resource's type or name as one file-name component.
std::string SafeComponent(const std::string& s) {
    if (s.empty() || s == "." || s == ".." || s.find_first_of("/\\:") != std::string::npos)
        throw Exception("resource name not usable as a file name: " + s);
    return s;
}

}  // namespace

int KeygenCommand(const TArguments& args) {
    const TOptions options(args, {"--out", "--public"});
    const std::string out = options.Required("--out");
    if (fs::exists(out)) throw Exception(out + " exists; not overwriting a key");
    const TSigningKey key = GenerateSigningKey(out, options.Get("--public"));
    std::cout << "modulus  " << PublicModulusText(key) << "\nexponent " << PublicExponentText(key) << "\n";
    return 0;
}

int PubkeyCommand(const TArguments& args) {
    const TOptions options(args, {"--key", "--header"});
    const TContainerPublicKey key = LoadPublicKey(options.Required("--key"));
    if (options.Get("--header").empty()) {
        std::cout << "modulus  " << key.Modulus << "\nexponent " << key.Exponent << "\n";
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
    if (!options.Get("--dir").empty()) AddDirectoryTree(builder, options.Get("--dir"));
    else AddManifest(builder, options.Get("--manifest"));
    SaveContainer(builder, options);
    return 0;
}

int InspectCommand(const TArguments& args) {
    const TOptions options(args, kPassOptions);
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
    std::string extra;
    stream.SetPosition(0);
    TDataFile dataFile(stream, pass, extra);
    std::cout << "signature     " << extra.c_str() << "\nkey tree\n";
    PrintKey(dataFile.Root(), 1);
    stream.SetPosition(0);
    auto files = ReadBinaryFileList(stream, DataFileKey(pass));
    std::cout << "files\n";
    for (int32_t i = 0; i < files->Count(); ++i)
        std::cout << "  " << i << " " << files->GetItem(i).Name << ": " << files->GetItem(i).Size
                  << " bytes, " << files->GetItem(i).Stream->GetSize() << " compressed\n";
    return 0;
}

int VerifyCommand(const TArguments& args) {
    const TOptions options(args, With({"--public-key"}));
    if (options.Positional.size() != 1) throw Exception("expected one container file");
    TMemoryStream stream;
    LoadContainer(options.Positional[0], stream);
    const TContainerKeys keys = Keys(options);
    try {
        std::string extra;
        stream.SetPosition(0);
        TDataFile probe(stream, keys.PassPhrase, extra);
        if (IsPackage(probe)) {
            TVorlumePackageFile package(stream, keys);
        } else {
            TCryptedResource resource(stream, keys);
            for (int32_t i = 0; i < resource.FileList->Count(); ++i)
                CheckFileChecksum(resource.DataFile->Root().GetKey("file" + std::to_string(i)),
                                  resource.FileList->GetItem(i), false);
        }
    } catch (const std::exception& e) {
        std::cout << "invalid: " << e.what() << "\n";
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
    stream.SetPosition(0);
    TDataFile probe(stream, keys.PassPhrase, extra);
    if (IsPackage(probe)) {
        TVorlumePackageFile package(stream, keys);
        std::vector<std::string> installed;
        fs::create_directories(out);
        try {
            package.ExtractTo(out + "/", nullptr, installed);
        } catch (...) {
            // The files this run began to write go again; nothing half-unpacked stays.
            for (std::string f : installed) {
                std::replace(f.begin(), f.end(), '\\', '/');
                std::error_code ignored;
                if (fs::is_regular_file(fs::path(out) / f, ignored)) fs::remove(fs::path(out) / f, ignored);
            }
            throw;
        }
        for (const std::string& f : installed) std::cout << f << "\n";
        if (!package.AutoRunCommand.empty()) std::cout << "autorun: " << package.AutoRunCommand << "\n";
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
        std::cout << type << "/" << name << "\n";
    }
    return 0;
}
