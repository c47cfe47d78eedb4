// vorlume-pack: makes the signed, enciphered containers the installer reads,
// makes key pairs, inspects, verifies and unpacks containers, and checks a
// built setup program against its update server's data.
#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

namespace {

const char kPass[] =
    "PASS: --passphrase-file FILE (its first line) or --passphrase-env NAME; without\n"
    "either the container pass phrase comes from VORLUME_CONTAINER_PASSPHRASE. It\n"
    "must be the one the setup program is built with. Never on the command line.\n";

struct TCommandInfo {
    int (*Run)(const TArguments&);
    const char* Synopsis;
    const char* Description;
    bool TakesPass;
};

const std::map<std::string, TCommandInfo>& Commands() {
    static const std::map<std::string, TCommandInfo> commands = {
        {"keygen", {KeygenCommand, "keygen --out KEY.pem [--public PUB.pem]",
                    "make a 1024-bit RSA key pair (exponent 257); print the public key texts\n"
                    "and the SHA-256 fingerprint of the public half. An existing KEY.pem is kept.\n",
                    false}},
        {"pubkey", {PubkeyCommand, "pubkey --key KEY.pem [--header FILE]",
                    "print the public key texts and fingerprint, or write them as the program's\n"
                    "header. KEY.pem may be a private or a public key; an encrypted private key\n"
                    "takes its pass phrase from VORLUME_SIGNING_KEY_PASSPHRASE.\n",
                    false}},
        {"resource", {ResourceCommand, "resource --out FILE --key KEY.pem [PASS] TYPE NAME FILE [TYPE NAME FILE ...]",
                      "make a resource container of the files, each under a type and a name.\n", true}},
        {"package", {PackageCommand, "package --out FILE --key KEY.pem [PASS] (--dir DIR | --manifest FILE) [--autorun CMD]",
                     "make a package file. A manifest line is \"source -> directory/filename\", the\n"
                     "source relative to the manifest, the target to the installation directory;\n"
                     "empty lines and lines starting with # are skipped. A target named twice (in\n"
                     "any case) and a manifest without a file are refused with the line number.\n",
                     true}},
        {"inspect", {InspectCommand, "inspect FILE [--public-key KEY.pem] [PASS]",
                     "show the header, the signing key's fingerprint, the key tree and the files;\n"
                     "with the public key, then check it as verify does.\n", true}},
        {"verify", {VerifyCommand, "verify FILE --public-key KEY.pem [PASS]",
                    "check the signature and the file checksums (exit 0 when valid).\n", true}},
        {"extract", {ExtractCommand, "extract FILE --out DIR --public-key KEY.pem [PASS]",
                     "verify and unpack a package or resource container.\n", true}},
        {"check-release", {CheckReleaseCommand, "check-release SETUP.exe --data DIR --public-key KEY.pem [PASS]",
                           "check a built setup program against the data folder of its update server:\n"
                           "the program carries this key and every package of its carried list, and\n"
                           "every package of lists/<category>.xml is in packages/, verifies with the key\n"
                           "and pass phrase and has the listed size (exit 0 when all hold).\n",
                           true}},
    };
    return commands;
}

void Usage(FILE* out) {
    std::fputs("usage: vorlume-pack COMMAND [options]    (vorlume-pack COMMAND --help for one)\n", out);
    for (const auto& [name, info] : Commands()) {
        std::fprintf(out, "  %s\n      ", info.Synopsis);
        // The first line of the description.
        const char* end = std::strchr(info.Description, '\n');
        std::fwrite(info.Description, 1, end ? size_t(end - info.Description + 1) : std::strlen(info.Description), out);
    }
    std::fputs(kPass, out);
}

bool AsksForHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && AsksForHelp(argv[1])) {
        Usage(stdout);
        return 0;
    }
    if (argc < 2 || !Commands().count(argv[1])) {
        if (argc >= 2) std::fprintf(stderr, "vorlume-pack: unknown command %s\n", argv[1]);
        Usage(stderr);
        return 2;
    }
    const TCommandInfo& command = Commands().at(argv[1]);
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: vorlume-pack %s\n%s%s", command.Synopsis, command.Description,
                        command.TakesPass ? kPass : "");
            return 0;
        }
    try {
        return command.Run(TArguments(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlume-pack %s: %s\n", argv[1], e.what());
        return 1;
    }
}
