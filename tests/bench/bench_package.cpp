// Unpacking speed of package files against reference tools on this machine:
// opening, checking and unpacking a 256 MiB payload of mixed compressibility
// against "gzip -dc" of the same compressed data, and deciphering alone
// against "openssl speed -evp aes-128-ecb" (which works on 16 KiB in the
// cache; deciphering a package also fills fresh memory with every file).
#include "SigningKeys.h"
#include "Unit_ContainerBuilder.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileSize = 16u << 20;
constexpr int kFiles = 16;  // 256 MiB in all

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Random bytes, word-like text and mostly-empty data in turn.
std::vector<uint8_t> Payload(int index) {
    std::vector<uint8_t> data(kFileSize);
    uint64_t x = 0x9E3779B97F4A7C15ull * (index + 1);
    auto next = [&] { x ^= x << 13; x ^= x >> 7; x ^= x << 17; return x; };
    static const char* words[] = {"layer ", "nozzle ", "extrude ", "G1 X", "0.2 ", "infill ", "\n", "speed=60 "};
    size_t i = 0;
    switch (index % 3) {
    case 0:
        for (; i + 8 <= data.size(); i += 8) { const uint64_t v = next(); std::memcpy(&data[i], &v, 8); }
        break;
    case 1:
        while (i < data.size()) {
            const char* w = words[next() % 8];
            for (; *w && i < data.size(); ++w) data[i++] = static_cast<uint8_t>(*w);
        }
        break;
    default:
        for (; i < data.size(); i += 4096) data[i + next() % 4096] = static_cast<uint8_t>(next());
        break;
    }
    return data;
}

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& data) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, data.size()));
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Decipher throughput in bytes per second from "openssl speed" at 16 KiB blocks.
double OpensslSpeed() {
    FILE* pipe = popen("openssl speed -evp aes-128-ecb -decrypt -seconds 2 -bytes 16384 2>/dev/null", "r");
    if (!pipe) return 0;
    char line[512];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        if (text.find("AES-128-ECB") == std::string::npos && text.find("aes-128-ecb") == std::string::npos)
            continue;
        const size_t k = text.rfind('k');
        const size_t start = text.find_last_of(" \t", k);
        if (k != std::string::npos && start != std::string::npos)
            kilobytes = std::atof(text.substr(start + 1, k - start - 1).c_str());
    }
    pclose(pipe);
    return kilobytes * 1000;
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("vorlume-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const TSigningKey key = GenerateSigningKey((work / "key.pem").string(), "");
    const TContainerKeys keys{"benchmark pass phrase", {PublicModulusText(key), PublicExponentText(key)}};

    std::printf("making a package of %d files, %zu MiB\n", kFiles, kFiles * kFileSize >> 20);
    TContainerBuilder builder;
    {
        std::ofstream gz(work / "payload.gz", std::ios::binary);
        for (int i = 0; i < kFiles; ++i) {
            const std::vector<uint8_t> data = Payload(i);
            builder.AddPackageFile("data", "part" + std::to_string(i) + ".bin", data);
            const std::vector<uint8_t> g = Gzip(data);  // gzip -dc handles the members one after another
            gz.write(reinterpret_cast<const char*>(g.data()), static_cast<std::streamsize>(g.size()));
        }
    }
    TMemoryStream package;
    builder.Save(package, keys.PassPhrase, key);
    std::printf("package: %lld bytes\n", static_cast<long long>(package.GetSize()));
    const double payload = double(kFiles) * kFileSize;

    std::vector<std::string> installed;
    const double unpack = Seconds([&] {
        TVorlumePackageFile file(package, keys);
        file.ExtractTo((work / "out").string() + "/", nullptr, installed);
    });
    const std::string gunzip = "gzip -dc '" + (work / "payload.gz").string() + "' > '" + (work / "gunzip.out").string() + "'";
    const double reference = Seconds([&] {
        if (std::system(gunzip.c_str()) != 0) std::fprintf(stderr, "gzip -dc failed\n");
    });

    const double decipher = Seconds([&] {
        package.SetPosition(0);
        auto list = ReadBinaryFileList(package, DataFileKey(keys.PassPhrase));
    });
    // The bulk cipher call alone, in place over memory already in use.
    TAES128 aes(DataFileKey(keys.PassPhrase));
    const size_t blocks = static_cast<size_t>(package.GetSize()) / 16;
    aes.Decipher(package.Memory(), package.Memory(), blocks);
    const double cipher = Seconds([&] { aes.Decipher(package.Memory(), package.Memory(), blocks); });
    const double openssl = OpensslSpeed();
    const double deciphered = double(package.GetSize());

    std::printf("open, check and unpack: %8.1f MiB/s   gzip -dc: %8.1f MiB/s   ratio %.2f\n",
                payload / unpack / 1048576, payload / reference / 1048576, reference / unpack);
    std::printf("decipher:               %8.1f MiB/s   openssl speed: %8.1f MiB/s   ratio %.2f\n",
                deciphered / decipher / 1048576, openssl / 1048576,
                openssl > 0 ? (deciphered / decipher) / openssl : 0.0);
    std::printf("cipher call alone:      %8.1f MiB/s   openssl speed: %8.1f MiB/s   ratio %.2f\n",
                blocks * 16 / cipher / 1048576, openssl / 1048576,
                openssl > 0 ? (blocks * 16 / cipher) / openssl : 0.0);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
