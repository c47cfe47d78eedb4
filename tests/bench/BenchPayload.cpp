// The benchmark payload generator.
#include "BenchPayload.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TRandom {
public:
    explicit TRandom(uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return FState;
    }
    uint64_t Below(uint64_t n) { return Next() % n; }

private:
    uint64_t FState;
};

// Machine code and data of a library: recurring instruction sequences from
// a per-file set with changed operands, tables of small numbers, runs of
// random bytes (compressed data, resources) and zero padding.
std::vector<uint8_t> Library(TRandom& random, size_t size) {
    std::vector<uint8_t> data;
    data.reserve(size + 8192);
    std::vector<std::vector<uint8_t>> sequences(128);
    for (auto& sequence : sequences) {
        sequence.resize(16 + random.Below(64));
        for (uint8_t& b : sequence) b = static_cast<uint8_t>(random.Next());
    }
    while (data.size() < size) {
        const uint64_t kind = random.Below(100);
        const size_t run = 256 + random.Below(4096);
        const size_t end = data.size() + run;
        if (kind < 66) {  // code
            while (data.size() < end) {
                const auto& sequence = sequences[random.Below(sequences.size())];
                const size_t at = data.size();
                data.insert(data.end(), sequence.begin(), sequence.end());
                if (random.Below(2) == 0) data[at + random.Below(sequence.size())] = static_cast<uint8_t>(random.Next());
            }
        } else if (kind < 80) {  // tables of small numbers
            while (data.size() < end) {
                const uint32_t v = static_cast<uint32_t>(random.Below(4096));
                data.insert(data.end(), reinterpret_cast<const uint8_t*>(&v),
                            reinterpret_cast<const uint8_t*>(&v) + 4);
            }
        } else if (kind < 90) {  // already compressed bytes
            while (data.size() < end) data.push_back(static_cast<uint8_t>(random.Next() >> 24));
        } else {  // padding
            data.insert(data.end(), run, 0);
        }
    }
    data.resize(size);
    return data;
}

const char* const kWords[] = {
    "int", "const", "return", "struct", "void", "static", "if", "else", "for", "while", "self",
    "def", "import", "layer", "nozzle", "extrude", "mesh", "vertex", "normal", "buffer", "size_t",
    "uint8_t", "namespace", "template", "typename", "class", "public", "private", "#include",
    "#define", "print", "value", "index", "count", "width", "height", "printer", "slice", "gcode",
    "temperature", "speed", "(", ")", "{", "}", ";", "=", "==", "->", "::", ",", "*", "&", "0", "1",
    "16", "0x7f", "true", "false", "None", "None:", "  ", "    ",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Source text: words, identifiers made of them, numbers, lines and indents.
std::vector<uint8_t> Text(TRandom& random, size_t size) {
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) {
        const size_t indent = random.Below(4) * 4;
        text.append(indent, ' ');
        for (uint64_t words = 2 + random.Below(10); words > 0; --words) {
            text += kWords[random.Below(kWordCount)];
            if (random.Below(6) == 0) {
                text += '_';
                text += kWords[random.Below(kWordCount)];
            }
            if (random.Below(8) == 0) text += std::to_string(random.Below(100));
            text += ' ';
        }
        text += '\n';
    }
    text.resize(size);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

TPayloadSummary WritePayload(const std::string& directory, uint64_t megabytes, uint64_t seed) {
    TRandom random(seed);
    const uint64_t total = megabytes << 20;
    const uint64_t libraryBytes = total * 6 / 10;
    TPayloadSummary summary;
    // Libraries: 8 KiB to about 1 MiB, skewed to the small end.
    for (uint64_t written = 0; written < libraryBytes; ++summary.Files) {
        const uint64_t scale = random.Below(4);
        size_t size = 8192 + static_cast<size_t>(random.Below(uint64_t(30000) << (scale * 2)));
        size = static_cast<size_t>(std::min<uint64_t>(size, libraryBytes - written + 1));
        const fs::path path = fs::path(directory) / ("lib" + std::to_string(summary.Files % 40)) /
                              ("module" + std::to_string(summary.Files) + ".dll");
        WriteFile(path, Library(random, size));
        written += size;
        summary.Bytes += size;
    }
    // Headers and scripts: 200 bytes to about 32 KiB.
    for (uint64_t written = 0; summary.Bytes < total; ++summary.Files) {
        size_t size = 200 + static_cast<size_t>(random.Below(33000));
        size = static_cast<size_t>(std::min<uint64_t>(size, total - summary.Bytes));
        static const char* const kinds[] = {".h", ".py", ".hpp", ".lua", ".ini"};
        const fs::path path = fs::path(directory) / "include" / ("group" + std::to_string(summary.Files % 97)) /
                              ("source" + std::to_string(summary.Files) + kinds[summary.Files % 5]);
        WriteFile(path, Text(random, size));
        written += size;
        summary.Bytes += size;
    }
    return summary;
}
