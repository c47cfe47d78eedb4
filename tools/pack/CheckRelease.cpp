// check-release: a built setup program against the data folder of its update
// server. The server's list must name packages that are there, open with the
// program's pass phrase, verify with its key and have the listed size; the
// carried list must name packages the program carries.
#include "Commands.h"

#include "CommandSupport.h"
#include "PeResources.h"
#include "SigningKeys.h"
#include "foundation/Unit_XmlNode.h"
#include "platform/Exceptions.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

class TReleaseCheck {
public:
    TReleaseCheck(const TPeResources& program, const TContainerKeys& keys) : Program(program), Keys(keys) {}

    void Problem(const std::string& text) {
        std::cout << "  PROBLEM " << text << "\n";
        ++Problems;
    }

    const std::vector<uint8_t>* Resource(const std::string& type, const std::string& name) const {
        auto it = Program.find({type, name});
        return it == Program.end() ? nullptr : &it->second;
    }

    std::unique_ptr<TXMLFile> Xml(const std::vector<uint8_t>& bytes) const {
        TMemoryStream stream;
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        return std::make_unique<TXMLFile>(stream, stream.GetSize(), false, true);
    }

    int32_t Category() const {
        const auto* constants = Resource("XML", "CONSTANTS");
        if (!constants) return 51;
        return Xml(*constants)->Root()->GetInteger("category", 51);
    }

    // The carried containers were made with the build's keys, the same that are
    // compiled into the program: they must open and verify with these.
    void CheckCarried() {
        const auto* list = Resource("XML", "INSTALL");
        if (!list) {
            std::cout << "carried list: none\n";
            return;
        }
        const auto document = Xml(*list);
        std::cout << "carried packages\n";
        for (const auto& package : document->Root()->Children) {
            if (package->Name != "package") continue;
            const std::string id = package->GetValue("id");
            std::cout << "  " << id << " " << package->GetValue("name", "") << " version "
                      << package->GetValue("version", "?") << "\n";
            const auto* data = Resource("DAT", "PACKAGE_" + id);
            if (!data) {
                Problem("the carried list names package " + id + ", but the program has no PACKAGE_" + id);
                continue;
            }
            Verify(*data, "carried package " + id);
        }
    }

    void CheckServerList(const fs::path& data, int32_t category) {
        const fs::path listFile = data / "lists" / (std::to_string(category) + ".xml");
        std::cout << "server list " << listFile.string() << "\n";
        if (!fs::is_regular_file(listFile)) {
            Problem("no list for category " + std::to_string(category) + ": " + listFile.string());
            return;
        }
        const auto document = Xml(ReadWholeFile(listFile.string()));
        for (const auto& package : document->Root()->Children) {
            if (package->Name != "package") continue;
            const std::string id = package->GetValue("id");
            const fs::path file = data / "packages" / (id + ".dat");
            std::cout << "  " << id << " " << package->GetValue("name", "") << " version "
                      << package->GetValue("version", "?") << "\n";
            if (!fs::is_regular_file(file)) {
                Problem("package " + id + " is listed but " + file.string() + " is missing");
                continue;
            }
            const std::vector<uint8_t> bytes = ReadWholeFile(file.string());
            const std::string size = package->GetValue("filesize", "auto");
            // "auto" (or no element): the server announces the file's own size.
            if (size != "auto" && size != "-1" && size != std::to_string(bytes.size()))
                Problem("package " + id + " is listed with filesize " + size + " but " + file.string() +
                        " has " + std::to_string(bytes.size()) + " bytes");
            Verify(bytes, "package " + id + " (" + file.string() + ")");
        }
    }

    void Verify(const std::vector<uint8_t>& bytes, const std::string& what) {
        try {
            TMemoryStream stream;
            if (bytes.size() < size_t(TDataFileHeader::kSize)) throw Exception("not a container");
            stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
            VerifyContainer(stream, Keys);
        } catch (const std::exception& e) {
            Problem(what + ": " + e.what());
        }
    }

    int Problems = 0;

private:
    const TPeResources& Program;
    const TContainerKeys& Keys;
};

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

int CheckReleaseCommand(const TArguments& args) {
    const TOptions options(args, With({"--data", "--public-key"}));
    if (options.Positional.size() != 1) throw Exception("expected one setup program");
    const std::string exe = options.Positional[0];
    const std::string data = options.Required("--data");
    if (!fs::is_directory(data)) throw Exception("not a directory: " + data);
    const std::vector<uint8_t> image = ReadWholeFile(exe);
    const TPeResources program = ReadPeResources(image);
    const std::string keyFile = options.Required("--public-key");
    const TContainerKeys keys{PassPhrase(options), LoadPublicKey(keyFile)};

    TReleaseCheck check(program, keys);
    const int32_t category = check.Category();
    std::cout << "program " << exe << ": category " << category << "\n"
              << "signing key sha256 " << KeyFingerprint(keyFile) << "\n";
    // The program holds its public key as the modulus' hexadecimal text.
    if (Text(image).find(keys.PublicKey.Modulus) == std::string::npos)
        check.Problem("the program was built with another signing key than " + keyFile);
    if (const auto* languages = check.Resource("DAT", "LANGUAGES")) check.Verify(*languages, "language container");
    check.CheckCarried();
    check.CheckServerList(data, category);
    if (check.Problems != 0) {
        std::cout << check.Problems << (check.Problems == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    std::cout << "release ok\n";
    return 0;
}
