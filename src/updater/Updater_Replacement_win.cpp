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
            // What could not be put back is beside its file, not in the staging folder.
        }
    }
    RemoveDirectoryTree(FStaging);
}

std::string TFileReplacement::StagingFolder(int index) const {
    return FStaging + "new" + IntToStr(index) + "\\";
}

std::string TFileReplacement::Target(const std::string& name) const { return FDirectory + WindowsName(name); }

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
            // Folders first, so that undoing the file empties them before they go.
            if (!change.Source.empty()) FJournal.ForceDirectories(ParentOf(target));
            // The old file goes aside (a removed one stays there until Finish).
            FJournal.BeforeWriteFile(target);
            if (!change.Source.empty()) MoveFileOver(change.Source, target);
        }
    } catch (...) {
        RollBack();
        throw;
    }
}

void TFileReplacement::RollBack() {
    if (FFinished || FJournal.Rollback()) return;
    throw Exception("The update could not be undone completely: " + FJournal.Problems().front());
}

void TFileReplacement::Finish() {
    FFinished = true;
    FJournal.Commit();
    // Folders that only held removed files go with them.
    for (const TChange& change : FChanges) {
        if (!change.Source.empty()) continue;
        for (std::string folder = ParentOf(Target(change.Name)); folder.size() >= FDirectory.size();
             folder = ParentOf(folder))
            if (!RemoveEmptyDirectory(folder)) break;
    }
    RemoveDirectoryTree(FStaging);
}
