// Opening, checking and unpacking package files.
#include "packages/Unit_VorlumePackageFile.h"

#include "packages/Unit_ZlibStream.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/Unit_UniCode.h"

#include <algorithm>

namespace {

bool EndsWithDelimiter(const std::string& s) {
    return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

}  // namespace

bool IsPackagePathContained(const std::string& part) {
    if (part.empty()) return true;
    if (part.front() == '\\' || part.front() == '/' || part.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find_first_of("\\/", start);
        if (end == std::string::npos) end = part.size();
        // Windows drops trailing dots and blanks, so ". ." and "..." name the parent too.
        const std::string segment = part.substr(start, end - start);
        if (std::count(segment.begin(), segment.end(), '.') >= 2 &&
            segment.find_first_not_of(". ") == std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

namespace {

std::string RelativePath(const std::string& directory, const std::string& fileName) {
    std::string rel = directory;
    if (!rel.empty() && !EndsWithDelimiter(rel)) rel += '\\';
    return rel + fileName;
}

// Paths are written with "\"; a host without that delimiter gets "/".
std::string PlatformPath(std::string path) {
    if (!IsPathDelimiter('\\')) std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

TVorlumePackageFile::TVorlumePackageFile(TStream& source, const TContainerKeys& keys)
    : TSignedContainer(source, keys) {
    TDataKey& root = DataFile->Root();
    if (root.HasKey("autoruncommand")) root.GetString("autoruncommand", AutoRunCommand);

    // Nothing is written unless every file is intact and stays below the target.
    for (int32_t i = 0; i < FileList->Count(); ++i) {
        TDataKey& fileKey = root.GetKey("file" + std::to_string(i));
        std::string directory, fileName;
        fileKey.GetString("directory", directory);
        fileKey.GetString("filename", fileName);
        if (!IsPackagePathContained(directory) || !IsPackagePathContained(fileName))
            throw Exception("invalid file path: " + RelativePath(directory, fileName));
        CheckFileChecksum(fileKey, FileList->GetItem(i), true);
    }
}

void TVorlumePackageFile::ExtractTo(const std::string& targetDirectory,
                                    const TInstallProgressEvent& progress,
                                    std::vector<std::string>& installedFiles) {
    const int32_t count = FileList->Count();
    for (int32_t i = 0; i < count; ++i) {
        TDataKey& fileKey = DataFile->Root().GetKey("file" + std::to_string(i));
        if (progress) progress(i * 100 / count, "");
        std::string directory, fileName;
        fileKey.GetString("directory", directory);
        fileKey.GetString("filename", fileName);

        const std::string rel = RelativePath(directory, fileName);
        const std::string relLower = LowerCase(rel);
        if (std::none_of(installedFiles.begin(), installedFiles.end(),
                         [&](const std::string& f) { return LowerCase(f) == relLower; }))
            installedFiles.push_back(rel);

        std::string dir = targetDirectory + directory;
        if (!EndsWithDelimiter(dir)) dir += '\\';
        ForceDirectoriesUTF8(PlatformPath(dir));
        TUniCodeFileStream file(PlatformPath(dir + fileName), fmCreate);
        TStream& data = *FileList->GetItem(i).Stream;
        data.SetPosition(0);
        InflateStream(data, file);
    }
    if (progress) progress(100, "");
}

TAutoRunSplit SplitAutoRunCommand(const std::string& command) {
    const size_t blank = command.find(' ');
    if (blank == std::string::npos) return {command, ""};
    return {command.substr(0, blank), command.substr(blank + 1)};
}

void RunAutoRunCommand(const std::string& targetDirectory, const std::string& command) {
    const TAutoRunSplit split = SplitAutoRunCommand(command);
    RunAndWait(targetDirectory + split.Program, split.Parameters, targetDirectory, false);
}
