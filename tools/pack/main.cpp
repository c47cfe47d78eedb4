// vorlume-pack: makes the signed, enciphered containers the installer reads,
// makes key pairs, and inspects, verifies and unpacks containers.
#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>

namespace {

const char kUsage[] =
    "usage: vorlume-pack COMMAND [options]\n"
    "  keygen --out KEY.pem [--public PUB.pem]\n"
    "      make a 1024-bit RSA key pair (exponent 257); print the public key texts\n"
    "  pubkey --key KEY.pem [--header FILE]\n"
    "      print the public key texts, or write them as the program's header\n"
    "  resource --out FILE --key KEY.pem [PASS] TYPE NAME FILE [TYPE NAME FILE ...]\n"
    "      make a resource container\n"
    "  package --out FILE --key KEY.pem [PASS] (--dir DIR | --manifest FILE) [--autorun CMD]\n"
    "      make a package file; a manifest line is \"source -> directory/filename\",\n"
    "      the source relative to the manifest, the target to the installation directory\n"
    "  inspect FILE [PASS]\n"
    "      show the header, the key tree and the file list\n"
    "  verify FILE --public-key KEY.pem [PASS]\n"
    "      check the signature and the file checksums (exit 0 when valid)\n"
    "  extract FILE --out DIR --public-key KEY.pem [PASS]\n"
    "      verify and unpack a package or resource container\n"
    "PASS: --passphrase-file FILE or --passphrase-env NAME; without either the\n"
    "container pass phrase comes from VORLUME_CONTAINER_PASSPHRASE.\n";

}  // namespace

int main(int argc, char** argv) {
    using TCommand = int (*)(const TArguments&);
    const std::map<std::string, TCommand> commands = {
        {"keygen", KeygenCommand},   {"pubkey", PubkeyCommand}, {"resource", ResourceCommand},
        {"package", PackageCommand}, {"inspect", InspectCommand}, {"verify", VerifyCommand},
        {"extract", ExtractCommand},
    };
    if (argc < 2 || !commands.count(argv[1])) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return commands.at(argv[1])(TArguments(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlume-pack %s: %s\n", argv[1], e.what());
        return 1;
    }
}
