// One unpacking run of vorlume-pack extract into a directory that may hold
// files already: nothing is written through a symbolic link, and a run that
// fails takes away only what it created and puts back what it replaced.
#pragma once

#include "packages/Unit_VorlumePackageFile.h"

#include <filesystem>
#include <string>
#include <vector>

class TExtractRun {
public:
    // Prepares the run for the package's entries below target: raises when a
    // path passes through a symbolic link, copies every file that would be
    // replaced aside, and creates target.
    TExtractRun(const std::filesystem::path& target, const std::vector<TPackageEntry>& entries);
    // Without Commit, the destructor restores the target as it was.
    ~TExtractRun();
    TExtractRun(const TExtractRun&) = delete;
    TExtractRun& operator=(const TExtractRun&) = delete;

    void Commit() { FCommitted = true; }

private:
    struct TFile {
        std::filesystem::path Path;
        std::filesystem::path Saved;  // empty when the run creates the file
    };
    void SaveReplacedFiles();
    void RollBack() noexcept;

    std::vector<TFile> FFiles;
    std::vector<std::filesystem::path> FCreatedDirectories;  // outermost first
    std::filesystem::path FSaveDirectory;
    bool FCommitted = false;
};
