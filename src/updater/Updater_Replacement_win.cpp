#include "updater/Updater_Replacement.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "foundation/Unit_UniCode.h"

#include <algorithm>

namespace {
const char kStagingName[] = "~vorlume-update";

std::string WindowsName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void MakeParent(const std::string& path) {
    const std::string parent = ParentOf(path);
    if (!parent.empty() && !DirectoryExists(parent)) ForceDirectoriesUTF8(parent);
}
}  // namespace

TFileReplacement::TFileReplacement(std::string directory)
    : FDirectory(std::move(directory)), FStaging(FDirectory + kStagingName + "\\") {
    // What an interrupted earlier run left goes first.
    RemoveDirectoryTree(FStaging);
    ForceDirectoriesUTF8(FStaging);
}

TFileReplacement::~TFileReplacement() {
    if (!FFinished) {
        try {
            RollBack();
        } catch (...) {
            // The staging folder still holds what could not be put back.
            return;
        }
    }
    RemoveDirectoryTree(FStaging);
}

std::string TFileReplacement::StagingFolder(int index) const {
    return FStaging + "new" + IntToStr(index) + "\\";
}

std::string TFileReplacement::Target(const std::string& name) const { return FDirectory + WindowsName(name); }
std::string TFileReplacement::Aside(const std::string& name) const { return FStaging + "old\\" + WindowsName(name); }

void TFileReplacement::Add(int index, const std::vector<std::string>& files, const std::vector<std::string>& removed) {
    for (const std::string& name : files) FChanges.push_back({name, StagingFolder(index) + WindowsName(name)});
    for (const std::string& name : removed) FChanges.push_back({name, ""});
}

void TFileReplacement::CheckFilesAreFree() const {
    for (const TChange& change : FChanges)
        if (!FileIsFree(Target(change.Name)))
            throw Exception("The file \"" + Target(change.Name) + "\" is in use by another program");
}

void TFileReplacement::Commit() {
    try {
        for (const TChange& change : FChanges) {
            const std::string target = Target(change.Name);
            const bool existed = FileExists(target);
            if (existed) {
                MakeParent(Aside(change.Name));
                MoveFileOver(target, Aside(change.Name));
            }
            FDone.emplace_back(&change, existed);
            if (!change.Source.empty()) {
                MakeParent(target);
                MoveFileOver(change.Source, target);
            }
        }
    } catch (...) {
        RollBack();
        throw;
    }
}

void TFileReplacement::RollBack() {
    if (FFinished) return;
    std::string failure;
    for (auto done = FDone.rbegin(); done != FDone.rend(); ++done) {
        const TChange& change = *done->first;
        const std::string target = Target(change.Name);
        try {
            // The new file moved in when it is no longer staged.
            if (!change.Source.empty() && !FileExists(change.Source)) RemoveFile(target);
            if (done->second) MoveFileOver(Aside(change.Name), target);
        } catch (const std::exception& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    FDone.clear();
    if (!failure.empty()) throw Exception(failure);
}

void TFileReplacement::Finish() {
    FFinished = true;
    // Folders that only held removed files go with them.
    for (const TChange& change : FChanges) {
        if (!change.Source.empty()) continue;
        for (std::string folder = ParentOf(Target(change.Name)); folder.size() >= FDirectory.size();
             folder = ParentOf(folder))
            if (!RemoveEmptyDirectory(folder)) break;
    }
    RemoveDirectoryTree(FStaging);
}
