// Preparing, committing and rolling back an unpacking run.
#include "ExtractRun.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

// Lets an unpacking run be undone. The constructor resolves every entry below the target, refuses
// symbolic links, notes which directories are missing and copies files that would be replaced into
// a temporary directory. The caller then writes the files and calls Commit. Without that call the
// destructor rolls back from the recorded paths and copies, and in both cases it removes the
// temporary directory.
std::vector<std::string> Segments(const std::string& relative) {
    std::vector<std::string> segments;
    std::string segment;
    // The appended separator closes the last segment, so "a\b//c" gives a, b and c.
    for (const char c : relative + '\\') {
        if (c != '\\' && c != '/') {
            segment += c;
        } else if (!segment.empty()) {
            segments.push_back(segment);
            segment.clear();
        }
    }
    return segments;
}

// A file that cannot be opened counts as different, which makes RollBack try to copy the saved one
// back.
bool SameContents(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

std::string Shown(const fs::path& path) { return PrintableText(path.string()); }

}  // namespace

TExtractRun::TExtractRun(const fs::path& target, const std::vector<TPackageEntry>& entries) {
    std::vector<fs::path> directories;
    // Climbs from target to its nearest existing ancestor, inserting in front: with only /a
    // present, /a/b/c yields /a/b, then /a/b/c.
    for (fs::path level = target; !level.empty() && !fs::exists(fs::symlink_status(level));
         level = level.parent_path()) {
        directories.insert(directories.begin(), level);
        // A root is its own parent, so the climb would not end without this.
        if (level == level.parent_path()) break;
    }
    for (const TPackageEntry& entry : entries) {
        const std::vector<std::string> segments = Segments(entry.RelativePath);
        fs::path path = target;
        for (size_t i = 0; i < segments.size(); ++i) {
            path /= segments[i];
            // symlink_status looks at the link itself, so a dangling link is noticed too.
            const fs::file_status status = fs::symlink_status(path);
            if (fs::is_symlink(status))
                throw Exception("refusing to write " + PrintableText(entry.RelativePath) +
                                " through the symbolic link " + Shown(path));
            // The last segment is the file itself and is left out; the search keeps a directory
            // shared by several entries from being listed twice.
            if (i + 1 < segments.size() && !fs::exists(status) &&
                std::find(directories.begin(), directories.end(), path) == directories.end())
                directories.push_back(path);
        }
        FFiles.push_back({path, {}});
    }
    // The destructor does not run when a constructor throws, so the copies made so far are removed
    // here.
    try {
        SaveReplacedFiles();
    } catch (...) {
        std::error_code ignored;
        if (!FSaveDirectory.empty()) fs::remove_all(FSaveDirectory, ignored);
        throw;
    }
    FCreatedDirectories = std::move(directories);
    fs::create_directories(target);
}

void TExtractRun::SaveReplacedFiles() {
    for (size_t i = 0; i < FFiles.size(); ++i) {
        // Saved stays empty here, which RollBack takes to mean that the run creates the file.
        if (!fs::is_regular_file(fs::symlink_status(FFiles[i].Path))) continue;
        if (FSaveDirectory.empty()) {
            FSaveDirectory = fs::temp_directory_path() /
                             ("vorlume-pack-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device()()));
            fs::create_directories(FSaveDirectory);
        }
        // Naming copies by index keeps equal file names from different directories apart.
        FFiles[i].Saved = FSaveDirectory / std::to_string(i);
        std::error_code error;
        if (!fs::copy_file(FFiles[i].Path, FFiles[i].Saved, error))
            throw Exception("cannot keep a copy of " + Shown(FFiles[i].Path) + ": " + error.message());
    }
}

TExtractRun::~TExtractRun() {
    if (!FCommitted) RollBack();
    std::error_code ignored;
    if (!FSaveDirectory.empty()) fs::remove_all(FSaveDirectory, ignored);
}

void TExtractRun::RollBack() noexcept {
    for (const TFile& file : FFiles) {
        std::error_code ignored;
        if (file.Saved.empty()) {
            if (fs::is_regular_file(fs::symlink_status(file.Path, ignored))) fs::remove(file.Path, ignored);
        } else if (!SameContents(file.Path, file.Saved)) {
            fs::copy_file(file.Saved, file.Path, fs::copy_options::overwrite_existing, ignored);
        }
    }
    // Directories this run created go too, deepest first, when nothing else is in them.
    for (auto it = FCreatedDirectories.rbegin(); it != FCreatedDirectories.rend(); ++it) {
        std::error_code ignored;
        // Removing a directory that still holds something fails, and the ignored error leaves it
        // in place.
        fs::remove(*it, ignored);
    }
}
