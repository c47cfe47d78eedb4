// The benchmark's measuring program, built for the host and for Windows (run
// under Wine): tests/bench/bench.py runs its commands and compares what they
// print with reference tools. Each command prints "name value" lines.
//
//   payload DIR MIB SEED          writes the seeded payload tree
//   unpack PACKAGE DIR MOD EXP    opens, checks and unpacks a package held in
//                                 memory as a download is; pass phrase from
//                                 VORLUME_CONTAINER_PASSPHRASE
//   decipher PACKAGE [RUNS]       deciphers every piece of a package, RUNS
//                                 times (15): median, lowest and highest
//                                 seconds, and the median of opening the list
//   aes                           bulk AES-128 ECB deciphering in the cache,
//                                 per engine
//   address                       free address space
#include "BenchPayload.h"
#include "BenchSystem.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "foundation/Unit_UniCode.h"
#include "platform/Text.h"

#include <algorithm>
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

// The median of some times, and their lowest and highest.
struct TSpread {
    double Median, Lowest, Highest;
};

TSpread Spread(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

// The whole package deciphered as unpacking reads it, RUNS times in one
// process: each run opens a fresh file list from the package (its checks,
// digest and allocations counted) and reads every file through to its end.
// Every run's list is kept until the last run is done, and what a run
// freed goes back to the system before the next, so that no run is given
// memory an earlier one touched: each pays the first touches of a real
// open. One run of about 10 ms is at the mercy of the scheduler; the median
// of many is not.
int Decipher(const std::vector<std::string>& args) {
    TMemoryStream package;
    Load(args.at(0), package);
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 15;
    const TAESKey key = DataFileKey(PassPhrase());
    int32_t files = 0;
    const auto piece = std::make_unique_for_overwrite<uint8_t[]>(65536);
    std::vector<std::unique_ptr<TBinaryFileList>> lists;
    std::vector<double> whole, open;
    for (int run = 0; run < runs; ++run) {
        double opened = 0;
        whole.push_back(Seconds([&] {
            package.SetPosition(0);
            opened = Seconds([&] { lists.push_back(ReadBinaryFileList(package, key)); });
            TBinaryFileList& list = *lists.back();
            files = list.Count();
            for (int32_t i = 0; i < files; ++i) {
                TStream& file = *list.GetItem(i).Stream;
                file.SetPosition(0);
                while (file.Read(piece.get(), 65536) > 0) {}
            }
        }));
        open.push_back(opened);
        ReleaseFreedMemory();
    }
    const TSpread times = Spread(whole), opening = Spread(open);
    std::printf("seconds %.5f\nlowest %.5f\nhighest %.5f\nopen %.5f\nruns %d\n", times.Median, times.Lowest,
                times.Highest, opening.Median, runs);
    std::printf("bytes %lld\nfiles %d\n", static_cast<long long>(package.GetSize()), files);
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
