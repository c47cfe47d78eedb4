// Hostile package files against the reader, with the figures they give:
//  - every single-byte change of a small signed package: how many are
//    refused, and whether an accepted one unpacks exactly as the original;
//  - the peak memory of hostile files (one directory's data listed 256
//    times, an unsigned key tree of a million keys) as a multiple of their
//    size, each opened in a child process of its own;
//  - the outcome of a signed package and a resource container whose 8 MiB
//    of compressed zeros inflate to 8 GiB.
// Run it in the "bench" build (no sanitizers): build/bench/tests/bench/vorlume-bench-adversarial;
// VORLUME_SHOW_ACCEPTED=1 lists every accepted change.
#include "common/TestSigningKey.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Saved(TContainerBuilder& builder) {
    TMemoryStream stream;
    builder.Save(stream, TestKeys().PassPhrase, TestSigningKey());
    return {stream.Memory(), stream.Memory() + stream.GetSize()};
}

TMemoryStream& Load(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    return stream;
}

// What a package unpacks to: its autorun command and every path with its bytes.
std::string Outcome(TVorlumePackageFile& package, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> installed;
    package.ExtractTo(dir.string() + "/", nullptr, installed);
    std::string all = "autorun " + package.AutoRunCommand + "\n";
    for (std::string rel : installed) {
        std::replace(rel.begin(), rel.end(), '\\', '/');
        std::ifstream in(dir / rel, std::ios::binary);
        all += rel + "=" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    return all;
}

std::string Region(size_t offset, const TDataFileHeader& h) {
    static const std::map<size_t, const char*> header = {
        {0, "header: magic"}, {4, "header: version"}, {8, "header: reserved"}, {12, "header: KeySectionEnd"},
        {16, "header: KeyPlainEnd"}, {20, "header: KeyCount"}, {24, "header: KeyDigest"},
        {40, "header: FileDirOffset"}, {44, "header: FileCount"}, {48, "header: FileDirLength"},
        {52, "header: FileDirDigest"}, {68, "header: ExtraOffset"}, {72, "header: ExtraLength"},
        {76, "header: reserved"}};
    if (offset < 132) return std::prev(header.upper_bound(offset))->second;
    if (offset < h.KeySectionEnd) return "key section";
    if (offset >= h.ExtraOffset && h.ExtraLength) return "extra block (signature text)";
    if (offset >= h.FileDirOffset) return "file directory";
    return "file data";
}

void SingleByteChanges() {
    TContainerBuilder builder;
    builder.SetAutoRunCommand("setup.exe /quiet");
    builder.AddPackageFile("", "readme.txt", Text("read me"));
    builder.AddPackageFile("bin", "app.exe", Text("MZ program bytes"));
    builder.AddPackageFile("samples/", "cube.stl", Text("solid cube\nendsolid cube\n"));
    const std::vector<uint8_t> original = Saved(builder);
    TMemoryStream stream;
    TDataFileHeader header;
    header.Read(Load(stream, original));
    const fs::path dir = fs::temp_directory_path() / ("vorlume-adversarial-" + std::to_string(getpid()));
    TVorlumePackageFile reference(Load(stream, original), TestKeys());
    const std::string expected = Outcome(reference, dir);

    size_t changes = 0, refused = 0, same = 0, different = 0;
    std::map<std::string, size_t> acceptedBy;
    std::vector<uint8_t> bytes = original;
    for (size_t offset = 0; offset < bytes.size(); ++offset) {
        for (int value = 1; value < 256; ++value) {
            bytes[offset] = static_cast<uint8_t>(original[offset] ^ value);
            ++changes;
            try {
                TVorlumePackageFile package(Load(stream, bytes), TestKeys());
                const std::string got = Outcome(package, dir);
                ++(got == expected ? same : different);
                ++acceptedBy[Region(offset, header)];
                if (std::getenv("VORLUME_SHOW_ACCEPTED")) std::printf("accepted %zu ^ %d (%s)\n", offset, value, Region(offset, header).c_str());
            } catch (const std::exception&) {
                ++refused;
            }
        }
        bytes[offset] = original[offset];
    }
    fs::remove_all(dir);
    std::printf("single-byte changes of a %zu-byte package (every offset, every value): %zu\n", original.size(),
                changes);
    std::printf("  refused %zu (%.3f%%), accepted with identical output %zu, accepted with other output %zu\n",
                refused, 100.0 * refused / changes, same, different);
    for (const auto& [region, count] : acceptedBy) std::printf("  accepted in %s: %zu\n", region.c_str(), count);
}

// ---- hostile files

struct TDirectoryEntry {
    std::string Name;
    uint32_t Offset;  // within the data blob
    uint32_t Length;
    uint32_t Size;
};

void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A container from its parts, with directory entries pointing where they like.
std::vector<uint8_t> Assemble(const std::vector<uint8_t>& keyPlain, uint32_t keyCount, const std::string& extra,
                              const std::vector<uint8_t>& blob, const std::vector<TDirectoryEntry>& entries) {
    TAES128 aes(DataFileKey(TestKeys().PassPhrase));
    const std::vector<uint8_t> keyCipher = EncipherPiece(aes, keyPlain.data(), keyPlain.size());
    std::vector<uint8_t> directory(entries.size() * kFileEntrySize, 0);
    const uint32_t blobAt = TDataFileHeader::kSize + uint32_t(keyCipher.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* e = directory.data() + i * kFileEntrySize;
        std::memcpy(e, entries[i].Name.data(), entries[i].Name.size());
        PutU32(e + 256, blobAt + entries[i].Offset);
        PutU32(e + 260, entries[i].Size);
        PutU32(e + 268, entries[i].Length);
    }
    const std::vector<uint8_t> dirCipher = EncipherPiece(aes, directory.data(), directory.size());
    TDataFileHeader h;
    h.KeyCount = keyCount;
    h.KeyDigest = MD5Digest(keyPlain.data(), keyPlain.size());
    h.KeySectionEnd = blobAt;
    h.KeyPlainEnd = TDataFileHeader::kSize + uint32_t(keyPlain.size());
    h.FileDirOffset = blobAt + uint32_t(blob.size());
    h.FileCount = uint32_t(entries.size());
    h.FileDirLength = uint32_t(dirCipher.size());
    h.FileDirDigest = MD5Digest(directory.data(), directory.size());
    h.ExtraOffset = h.FileDirOffset + h.FileDirLength;
    h.ExtraLength = uint32_t(extra.size());
    TMemoryStream out;
    h.Write(out);
    out.WriteBuffer(keyCipher.data(), int32_t(keyCipher.size()));
    out.WriteBuffer(blob.data(), int32_t(blob.size()));
    out.WriteBuffer(dirCipher.data(), int32_t(dirCipher.size()));
    out.WriteBuffer(extra.data(), int32_t(extra.size()));
    return {out.Memory(), out.Memory() + out.GetSize()};
}

uint32_t CountKeys(TDataKey& key) {
    uint32_t n = 1;
    for (auto& child : key.Keys) n += CountKeys(*child);
    return n;
}

// 8 MiB of random bytes, signed as one file, listed 256 times.
std::vector<uint8_t> SameDataListed256Times() {
    std::vector<uint8_t> data(8 << 20);
    std::mt19937 random(7);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    TContainerBuilder builder;
    builder.AddPackageFile("", "big.bin", data);
    const std::string extra = SignatureExtraBlock(builder.Sign(TestSigningKey()));
    TAES128 aes(DataFileKey(TestKeys().PassPhrase));
    const std::vector<uint8_t>& packed = builder.Writer.Files[0].Data;
    const std::vector<uint8_t> blob = EncipherPiece(aes, packed.data(), packed.size());
    std::vector<TDirectoryEntry> entries;
    for (int i = 0; i < 256; ++i) entries.push_back({"file" + std::to_string(i), 0, uint32_t(blob.size()), 8u << 20});
    return Assemble(builder.Writer.PlainKeySection(), CountKeys(builder.Writer.Root), extra, blob, entries);
}

// A root with a million child keys and a signature that does not hold.
std::vector<uint8_t> MillionUnsignedKeys() {
    constexpr uint32_t kKeys = 1000000;
    std::vector<uint8_t> plain(size_t(kKeys) * kKeyEntrySize, 0);
    std::memcpy(plain.data(), "root", 4);
    PutU32(plain.data() + 36, kKeys - 1);
    for (uint32_t i = 1; i < kKeys; ++i) plain[size_t(i) * kKeyEntrySize] = 'k';
    return Assemble(plain, kKeys, SignatureExtraBlock(std::string(256, 'A')), {}, {});
}

long PeakKilobytes(const std::function<void()>& work, std::string& outcome) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        std::string message = "accepted";
        try {
            work();
        } catch (const std::exception& e) {
            message = e.what();
        }
        (void)!write(ends[1], message.data(), message.size());
        _exit(0);
    }
    close(ends[1]);
    char buffer[512];
    outcome.clear();
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status)) outcome = "ended by signal " + std::to_string(WTERMSIG(status));
    return usage.ru_maxrss;
}

void HostileFiles() {
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"one file's data listed 256 times", SameDataListed256Times()},
        {"unsigned key tree of a million keys", MillionUnsignedKeys()},
    };
    for (const Case& c : cases) {
        std::string outcome;
        // Peaks above an idle child: holding the file in memory as the
        // updater holds a download, and opening it with the reader.
        const long idle = PeakKilobytes([] {}, outcome);
        const long held = PeakKilobytes([&] { TMemoryStream s; Load(s, c.bytes); }, outcome);
        const long opened = PeakKilobytes([&] {
            TMemoryStream s;
            TVorlumePackageFile package(Load(s, c.bytes), TestKeys());
        }, outcome);
        const double size = double(c.bytes.size()) / 1024;
        std::printf("%s: %.1f MB; memory holding it %.2f x its size, opening it %.2f x its size; \"%s\"\n", c.what,
                    size * 1024 / 1e6, (held - idle) / size, (opened - idle) / size, outcome.c_str());
    }
}

// ---- bombs

// zlib data of count zero bytes, made piece by piece.
std::vector<uint8_t> CompressedZeros(uint64_t count) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> in(1 << 20, 0), out, chunk(1 << 16);
    for (uint64_t left = count; left > 0 || z.avail_in > 0;) {
        const bool last = left <= in.size();
        z.next_in = in.data();
        z.avail_in = uInt(last ? left : in.size());
        left -= z.avail_in;
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (last) break;
    }
    deflateEnd(&z);
    return out;
}

TDataKey& AddBombKey(TContainerBuilder& builder, const std::vector<uint8_t>& packed, const std::string& size) {
    builder.Writer.Files.push_back({"file0", packed, 0});
    const TSHA256Digest sum = SHA256Digest(packed.data(), packed.size());
    TDataKey& key = builder.Writer.Root.AddKey(std::make_unique<TDataKey>("file0"));
    key.AddKey(std::make_unique<TStringDataKey>("sha256", BytesToHex(sum.data(), sum.size())));
    key.AddKey(std::make_unique<TStringDataKey>("size", size));
    return key;
}

void Bombs() {
    constexpr uint64_t kBomb = uint64_t(8) << 30;
    const std::vector<uint8_t> packed = CompressedZeros(kBomb);
    const fs::path dir = fs::temp_directory_path() / ("vorlume-bomb-" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case { const char* what; std::string size; bool extract; };
    const Case cases[] = {
        {"size recorded honestly (8 GiB): free-space check only", std::to_string(kBomb), false},
        {"size recorded as 1 TiB", std::to_string(uint64_t(1) << 40), true},
        {"size recorded as 1 MiB", std::to_string(1 << 20), true},
    };
    for (const Case& c : cases) {
        TContainerBuilder builder;
        TDataKey& key = AddBombKey(builder, packed, c.size);
        key.AddKey(std::make_unique<TStringDataKey>("directory", ""));
        key.AddKey(std::make_unique<TStringDataKey>("filename", "bomb.bin"));
        const std::vector<uint8_t> bytes = Saved(builder);
        std::string outcome;
        const long peak = PeakKilobytes([&] {
            TMemoryStream s;
            TVorlumePackageFile package(Load(s, bytes), TestKeys());
            if (!c.extract) {
                package.CheckFreeSpace(dir.string() + "/");
                throw Exception("the volume has room; unpacking would write exactly the recorded size");
            }
            std::vector<std::string> installed;
            package.ExtractTo(dir.string() + "/", nullptr, installed);
        }, outcome);
        std::error_code ignored;
        const uintmax_t written = fs::file_size(dir / "bomb.bin", ignored);
        std::printf("package bomb (%.1f MB inflating to 8 GiB), %s: \"%s\"; %ju bytes written; peak %.1f MB\n",
                    bytes.size() / 1e6, c.what, outcome.c_str(), ignored ? uintmax_t(0) : written, peak * 1024 / 1e6);
        fs::remove(dir / "bomb.bin", ignored);
    }
    {
        TContainerBuilder builder;
        TDataKey& key = AddBombKey(builder, packed, std::to_string(1 << 20));
        key.AddKey(std::make_unique<TStringDataKey>("type", "BIN"));
        key.AddKey(std::make_unique<TStringDataKey>("name", "BOMB"));
        const std::vector<uint8_t> bytes = Saved(builder);
        std::string outcome;
        const long peak = PeakKilobytes([&] {
            TMemoryStream s, target;
            TCryptedResource resource(Load(s, bytes), TestKeys());
            resource.ExtractFile("BIN", "BOMB", target);
        }, outcome);
        std::printf("resource bomb into memory, size recorded as 1 MiB: \"%s\"; peak %.1f MB\n", outcome.c_str(),
                    peak * 1024 / 1e6);
    }
    fs::remove_all(dir);
}

}  // namespace

int main() {
    SingleByteChanges();
    HostileFiles();
    Bombs();
    return 0;
}
