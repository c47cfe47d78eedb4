// The benchmark's measuring program, built for the host and for Windows (run
// under Wine): tests/bench/bench.py runs its commands and compares what they
// print with reference tools. Each command prints "name value" lines.
//
//   payload DIR MIB SEED          writes the seeded payload tree
//   unpack PACKAGE DIR MOD EXP    opens, checks and unpacks a package held in
//                                 memory as a download is; pass phrase from
//                                 VORLUME_CONTAINER_PASSPHRASE
//   decipher PACKAGE              deciphers every piece of a package
//   aes                           bulk AES-128 ECB deciphering in the cache,
//                                 per engine
//   address                       free address space
#include "BenchPayload.h"
#include "BenchSystem.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "foundation/Unit_UniCode.h"
#include "platform/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string PassPhrase() {
    const char* pass = std::getenv("VORLUME_CONTAINER_PASSPHRASE");
    if (!pass || !*pass) throw Exception("set VORLUME_CONTAINER_PASSPHRASE");
    return pass;
}

void Load(const std::string& path, TMemoryStream& memory) {
    TUniCodeFileStream file(path, fmOpenRead | fmShareDenyWrite);
    memory.LoadFromStream(file);
}

int Payload(const std::vector<std::string>& args) {
    const TPayloadSummary summary =
        WritePayload(args.at(0), std::strtoull(args.at(1).c_str(), nullptr, 10), std::strtoull(args.at(2).c_str(), nullptr, 10));
    std::printf("files %d\nbytes %llu\n", summary.Files, static_cast<unsigned long long>(summary.Bytes));
    return 0;
}

int Unpack(const std::vector<std::string>& args) {
    const TContainerKeys keys{PassPhrase(), {args.at(2), args.at(3)}};
    const uint64_t baseline = CurrentMemoryBytes();
    TMemoryStream package;
    Load(args.at(0), package);
    std::vector<std::string> installed;
    std::unique_ptr<TVorlumePackageFile> file;
    const double check = Seconds([&] { file = std::make_unique<TVorlumePackageFile>(package, keys); });
    const double write = Seconds([&] { file->ExtractTo(args.at(1), nullptr, installed); });
    const double seconds = check + write;
    std::printf("check %.4f\nwrite %.4f\n", check, write);
    std::printf("seconds %.4f\nfiles %zu\npackage %lld\npeak %llu\nbaseline %llu\n", seconds, installed.size(),
                static_cast<long long>(package.GetSize()), static_cast<unsigned long long>(PeakMemoryBytes()),
                static_cast<unsigned long long>(baseline));
    return 0;
}

int Decipher(const std::vector<std::string>& args) {
    TMemoryStream package;
    Load(args.at(0), package);
    const TAESKey key = DataFileKey(PassPhrase());
    int32_t files = 0;
    // The file list, then every file read through as unpacking reads it.
    std::vector<uint8_t> piece(65536);
    const double seconds = Seconds([&] {
        package.SetPosition(0);
        auto list = ReadBinaryFileList(package, key);
        files = list->Count();
        for (int32_t i = 0; i < files; ++i) {
            TStream& file = *list->GetItem(i).Stream;
            file.SetPosition(0);
            while (file.Read(piece.data(), static_cast<int32_t>(piece.size())) > 0) {}
        }
    });
    std::printf("seconds %.4f\nbytes %lld\nfiles %d\n", seconds, static_cast<long long>(package.GetSize()), files);
    return 0;
}

// Megabytes (10^6, as openssl speed counts) per second over 16 KiB in the cache.
double CacheThroughput(TAESEngine engine) {
    TAES128 aes(TAESKey{1, 2, 3}, engine);
    std::vector<uint8_t> block(16384, 0x5A);
    constexpr int kRounds = 60000;
    const double seconds = Seconds([&] {
        for (int i = 0; i < kRounds; ++i) aes.Decipher(block.data(), block.data(), block.size() / 16);
    });
    return kRounds * double(block.size()) / seconds / 1e6;
}

int Aes(const std::vector<std::string>&) {
    for (TAESEngine engine : AvailableAESEngines())
        std::printf("%s %.1f\n", LowerCase(AESEngineName(engine)).c_str(), CacheThroughput(engine));
    std::printf("default %.1f\n", CacheThroughput(DefaultAESEngine()));
    return 0;
}

int Address(const std::vector<std::string>&) {
    const TAddressSpace space = FreeAddressSpace();
    std::printf("largest %llu\ntotal %llu\n", static_cast<unsigned long long>(space.LargestFree),
                static_cast<unsigned long long>(space.TotalFree));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "payload") return Payload(args);
        if (command == "unpack") return Unpack(args);
        if (command == "decipher") return Decipher(args);
        if (command == "aes") return Aes(args);
        if (command == "address") return Address(args);
        std::fprintf(stderr, "usage: vorlume-bench payload|unpack|decipher|aes|address ...\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlume-bench: %s\n", e.what());
        return 1;
    }
}
