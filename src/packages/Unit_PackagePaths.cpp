// Containment, device names, trimmed names and aliasing of package paths.
#include "packages/Unit_PackagePaths.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>
#include <map>

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

// Empty pieces are kept so that callers can refuse or skip them: "a\\b" with two delimiters gives
// "a", "" and "b". The loop runs once more when start equals the size, so "a\" gives "a" and "",
// and an empty path gives one empty segment.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Windows opens a device for these names whatever extension follows.
bool IsDeviceName(const std::string& segment) {
    // What counts is the part before the first dot without its trailing blanks, so "nul .tar.gz"
    // is compared as "NUL".
    std::string base = segment.substr(0, segment.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = UpperCase(base);
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(std::begin(kNames), std::end(kNames), base) != std::end(kNames)) return true;
    // A bare "COM" is an ordinary name, and "COM10" leaves "10", which matches no single digit
    // below.
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
    const std::string number = base.substr(3);
    // The digits 0-9 and the superscripts 1, 2 and 3, which Windows counts as well.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::string SegmentProblem(const std::string& segment) {
    for (const char c : segment) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return "a name holds a control character";
        if (std::string_view("<>\"|?*").find(c) != std::string_view::npos)
            return "a name holds a character that Windows does not allow in file names";
    }
    // back() needs a segment that is not empty; PackagePathProblem turns empty ones away before it
    // calls this.
    if (segment.back() == '.' || segment.back() == ' ') return "a name ends with a dot or blank";
    if (IsDeviceName(segment)) return "\"" + segment + "\" is a reserved device name";
    return "";
}


// Simple upper-case mapping of the letters of the scripts in use; Windows
// compares file names with a table of the same kind.
char16_t FoldCase(char16_t c) {
    // In these ranges the capital lies 32 below the small letter. The division sign 0xF7 is left
    // out, as it would turn into the multiplication sign 0xD7.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F) || (c >= 0xFF41 && c <= 0xFF5A))
        return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    // The final sigma gets the same capital as the ordinary one, 0x3C3 - 32 = 0x3A3.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    // Here capital and small letter are neighbours, and the range decides which of them is odd:
    // 0x101 becomes 0x100, but 0x13A becomes 0x139. The dotless i, 0x131, is no partner of 0x130
    // and stays as it is.
    const bool oddLower = (c >= 0x100 && c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
    const bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((oddLower && c % 2 == 1) || (evenLower && c % 2 == 0)) return static_cast<char16_t>(c - 1);
    return c;
}

}  // namespace

bool IsPackagePathContained(const std::string& part) {
    if (part.empty()) return true;
    // A leading delimiter covers both rooted and UNC paths. A single "." segment passes this
    // function, but PackagePathProblem still refuses it, as a name that ends with a dot.
    if (IsDelimiter(part.front()) || part.find(':') != std::string::npos) return false;
    for (const std::string& segment : Segments(part)) {
        // Windows drops trailing dots and blanks, so ". ." and "..." name the parent too.
        if (std::count(segment.begin(), segment.end(), '.') >= 2 &&
            segment.find_first_not_of(". ") == std::string::npos)
            return false;
    }
    return true;
}

std::string PackagePathProblem(const std::string& directory, const std::string& fileName) {
    if (!IsPackagePathContained(directory) || !IsPackagePathContained(fileName))
        return "it leaves the installation directory";
    if (fileName.empty()) return "the file name is empty";
    // The joined path is split, not its two parts, so a directory that ends with its one delimiter
    // adds no empty segment.
    std::vector<std::string> segments = Segments(PackageRelativePath(directory, fileName));
    for (const std::string& segment : segments) {
        if (segment.empty()) return "an empty name between delimiters";
        const std::string problem = SegmentProblem(segment);
        if (!problem.empty()) return problem;
    }
    return "";
}

std::string PackageRelativePath(const std::string& directory, const std::string& fileName) {
    if (directory.empty() || IsDelimiter(directory.back())) return directory + fileName;
    return directory + "\\" + fileName;
}

std::string PackagePathIdentity(const std::string& relativePath) {
    std::string joined;
    for (const std::string& segment : Segments(relativePath)) {
        if (segment.empty()) continue;
        if (!joined.empty()) joined += '\\';
        joined += segment;
    }
    std::u16string wide = Utf8ToUtf16(joined);
    // Folding maps one UTF-16 unit to one unit, so it can work in place; surrogates lie outside
    // its ranges and pass unchanged.
    std::transform(wide.begin(), wide.end(), wide.begin(), FoldCase);
    return Utf16ToUtf8(wide);
}

void CheckPackagePathsDistinct(const std::vector<std::string>& relativePaths) {
    // The pointers refer to the caller's vector and keep the spelling of each path for the
    // messages, as the keys are folded.
    std::map<std::string, const std::string*> files;
    for (const std::string& path : relativePaths) {
        const auto [it, added] = files.emplace(PackagePathIdentity(path), &path);
        if (!added)
            throw Exception("invalid file path: " + PrintableText(path) + " (the same file as " +
                            PrintableText(*it->second) + ")");
    }
    for (const auto& [identity, path] : files) {
        // Each leading part is looked up by itself: for "A\B\C" these are "A" and "A\B". Comparing
        // neighbours in the sorted map would not do, because "A!" sorts between "A" and "A\B".
        for (size_t cut = identity.find('\\'); cut != std::string::npos; cut = identity.find('\\', cut + 1)) {
            const auto other = files.find(identity.substr(0, cut));
            if (other != files.end())
                throw Exception("invalid file path: " + PrintableText(*other->second) + " (a file, but " +
                                PrintableText(*path) + " needs it as a directory)");
        }
    }
}
