// PE32 resource tree: type, name and language directories below the
// resource data directory.
#include "PeResources.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace {

// Reads a PE32 file from memory without loading it. The reader's constructor checks the headers
// and collects the section table, then Read walks the three directory levels and copies out each
// resource that has both a string type and a string name. Offsets inside the tree count from Root,
// while the data itself is given by virtual address and goes through Offset. Reads of numbers pass
// a bounds check that raises on a truncated file.
class TImage {
public:
    explicit TImage(const std::vector<uint8_t>& bytes) : B(bytes) {}

    uint32_t U16(uint64_t at) const { Need(at, 2); return B[at] | B[at + 1] << 8; }
    // Values are little-endian: the bytes 50 45 00 00 read as 0x00004550.
    uint32_t U32(uint64_t at) const { Need(at, 4); return U16(at) | U16(at + 2) << 16; }
    // The 64-bit parameters keep the sum of a 32-bit offset and a 32-bit size from wrapping.
    void Need(uint64_t at, uint64_t size) const {
        if (at + size > B.size()) throw Exception("not a Windows program, or a damaged one");
    }
    // Only a reference, so the caller's vector must outlive the reader.
    const std::vector<uint8_t>& B;
};

struct TSection {
    uint32_t Address, Size, FileOffset;
};

class TResourceReader {
public:
    explicit TResourceReader(const std::vector<uint8_t>& bytes) : I(bytes) {
        if (I.U16(0) != 0x5A4D) throw Exception("not a Windows program (no MZ header)");
        const uint32_t pe = I.U32(0x3C);
        if (I.U32(pe) != 0x00004550) throw Exception("not a Windows program (no PE header)");
        const uint32_t sections = I.U16(pe + 6), optionalSize = I.U16(pe + 20);
        // Four signature bytes and the 20-byte file header come before the optional header.
        const uint32_t optional = pe + 24;
        if (I.U16(optional) != 0x10B) throw Exception("not a 32-bit Windows program");
        // ResourceRva stays 0 here, and Read then returns an empty map.
        if (I.U32(optional + 92) < 3) return;  // no resource directory entry
        ResourceRva = I.U32(optional + 96 + 2 * 8);
        for (uint32_t i = 0; i < sections; ++i) {
            const uint32_t at = optional + optionalSize + i * 40;
            // The larger of the size in memory and the size in the file, so an address within
            // either is found.
            Sections.push_back({I.U32(at + 12), std::max(I.U32(at + 8), I.U32(at + 16)), I.U32(at + 20)});
        }
    }

    TPeResources Read() {
        TPeResources result;
        if (ResourceRva == 0) return result;
        // Must be set before the first Entries call, which adds Root to each name and target
        // offset.
        Root = Offset(ResourceRva);
        for (const auto& [type, typeDir] : Entries(Root, 0))
            for (const auto& [name, nameDir] : Entries(typeDir, 1)) {
                const auto languages = Entries(nameDir, 2);
                // Numbered types and names arrive as empty strings; the test for languages also
                // protects front() below.
                if (languages.empty() || type.empty() || name.empty()) continue;
                const uint32_t entry = languages.front().second;
                const uint32_t at = Offset(I.U32(entry)), size = I.U32(entry + 4);
                I.Need(at, size);
                // emplace keeps the first resource if a type and name pair occurs again.
                result.emplace(std::make_pair(type, name),
                               std::vector<uint8_t>(I.B.begin() + at, I.B.begin() + at + size));
            }
        return result;
    }

private:
    // File offset of a relative virtual address.
    uint32_t Offset(uint32_t rva) const {
        // With a section at address 0x5000 and file offset 0x3000, the address 0x5010 becomes
        // 0x3010.
        for (const TSection& s : Sections)
            if (rva >= s.Address && rva < s.Address + s.Size) return rva - s.Address + s.FileOffset;
        throw Exception("resource outside the program's sections");
    }

    // The entries of one directory: (name or "" for a number, file offset of
    // the subdirectory or, at the language level, of the data entry).
    std::vector<std::pair<std::string, uint32_t>> Entries(uint32_t dir, int level) const {
        // Named and numbered entries are counted separately but stored in one run after the
        // 16-byte header.
        const uint32_t count = I.U16(dir + 12) + I.U16(dir + 14);
        // Visited limits the directories read in total, since a damaged tree may point to the same
        // subdirectory many times.
        if (count > 65535 || ++Visited > 100000) throw Exception("damaged resource tree");
        std::vector<std::pair<std::string, uint32_t>> entries;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = dir + 16 + i * 8, name = I.U32(at), target = I.U32(at + 4);
            const bool isDirectory = (target & 0x80000000u) != 0;
            // The high bit marks a subdirectory: levels 0 and 1 must have it, level 2 must not.
            if (isDirectory != (level < 2)) throw Exception("damaged resource tree");
            entries.emplace_back((name & 0x80000000u) ? NameAt(Root + (name & 0x7FFFFFFFu)) : std::string(),
                                 Root + (target & 0x7FFFFFFFu));
        }
        return entries;
    }

    // A length-prefixed UTF-16 name; resource names of ours are ASCII.
    std::string NameAt(uint32_t at) const {
        const uint32_t length = I.U16(at);
        std::string name;
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t c = I.U16(at + 2 + 2 * i);
            name += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return name;
    }

    TImage I;
    std::vector<TSection> Sections;
    uint32_t ResourceRva = 0;
    uint32_t Root = 0;
    mutable int Visited = 0;
};

}  // namespace

TPeResources ReadPeResources(const std::vector<uint8_t>& image) { return TResourceReader(image).Read(); }
