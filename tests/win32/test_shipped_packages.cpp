// The packages the build makes for the wizard: signed with the program's key,
// holding exactly the files of their manifests, without an autorun command.
#include "TempDirectory.h"
#include "packages/Unit_VorlumePackageFile.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A host path of the build as a Windows path (the build folder is on Z:).
std::string WindowsPath(const std::string& hostPath) {
    // Only an absolute host path fits, because the drive is put straight in front:
    // "/build/5100.manifest" becomes "Z:\build\5100.manifest".
    std::string path = "Z:" + hostPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Binary mode keeps line ends and control bytes as they are, so two results can be compared byte
// for byte. A file that can't be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// target -> source of the manifest the build packed.
std::map<std::string, std::string> PackedSources(int id) {
    std::map<std::string, std::string> sources;
    // A missing manifest reads as empty text and so gives an empty map, which the size check in
    // the test then reports.
    std::istringstream manifest(ReadFile(WindowsPath(VORLUME_PACKAGES_BUILD_DIR "/" + std::to_string(id) + ".manifest")));
    for (std::string line; std::getline(manifest, line);) {
        // For "/src/a.xml -> lib/a.xml" the arrow is found at 10: the source is the first 10
        // characters, the target starts at 14 and becomes the key "lib\a.xml". Lines without an
        // arrow are skipped.
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        std::string target = line.substr(arrow + 4);
        std::replace(target.begin(), target.end(), '/', '\\');
        sources[target] = WindowsPath(line.substr(0, arrow));
    }
    return sources;
}

}  // namespace

TEST(ShippedPackages, HoldTheirFilesAndNoAutorunCommand) {
    // The order inside each list counts, since it is compared as a whole with the names ExtractTo
    // reports. Targets are spelled with backslashes, like the keys of PackedSources.
    const std::map<int, std::vector<std::string>> contents = {
        {5100, {"vorlume.exe", "readme.txt"}},
        {5101, {"lib\\printers.xml", "lib\\materials.xml", "lib\\slicing-tables.bin"}},
        {5102, {"vorlumeUninstaller.exe"}},
        {5103, {"vorlumeUpdater.exe"}},
        {5104, {"samples\\calibration-cube.stl", "samples\\calibration-cube.tarnproject"}},
    };
    for (const auto& [id, files] : contents) {
        SCOPED_TRACE(id);
        // A new directory for each package, so that a file left by one can't pass for a file of
        // the next.
        TTempDirectory target;
        TUniCodeFileStream stream(WindowsPath(VORLUME_PACKAGES_BUILD_DIR "/PACKAGE_" + std::to_string(id) + ".dat"),
                                  fmOpenRead | fmShareDenyWrite);
        TVorlumePackageFile package(stream);
        EXPECT_EQ(package.AutoRunCommand, "");
        std::vector<std::string> installed;
        package.ExtractTo(target.Path(), nullptr, installed);
        EXPECT_EQ(installed, files);

        const auto sources = PackedSources(id);
        // Equal sizes here and a hit for each name below mean that the manifest has no target
        // beyond the list.
        ASSERT_EQ(sources.size(), files.size());
        for (const std::string& file : files) {
            ASSERT_TRUE(sources.count(file)) << file;
            const std::string packed = ReadFile(sources.at(file));
            // ReadFile returns the same empty string for a missing file, so without this check a
            // lost source and a lost extracted file would compare as equal.
            EXPECT_FALSE(packed.empty()) << file;
            EXPECT_EQ(ReadFile(target / file), packed) << file;
        }
    }
}
