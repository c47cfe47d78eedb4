// The journal's steps for files and folders, and the run through them.
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_UndoJournalSteps.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The last character stays even if it is a delimiter, so the root "\" does not become an empty
// path.
std::string WithoutTrailingDelimiters(std::string path) {
    while (path.size() > 1 && IsPathDelimiter(path.back())) path.pop_back();
    return path;
}

// A file this run created: deleted again.
class TCreatedFile : public TUndoJournal::TStep {
public:
    explicit TCreatedFile(std::string path) : FPath(std::move(path)) {}
    std::string Undo() override {
        // A missing file counts as undone, because the step is recorded before the caller writes
        // and the file may never have come into being.
        if (!FileExists(FPath) || DeleteFileByName(FPath)) return "";
        return "file \"" + FPath + "\" could not be removed: " + LastFileError();
    }

private:
    std::string FPath;
};

// A file this run replaced: its new version removed, the old one renamed back.
class TReplacedFile : public TUndoJournal::TStep {
public:
    TReplacedFile(std::string path, std::string aside) : FPath(std::move(path)), FAside(std::move(aside)) {}
    std::string Undo() override {
        // The new version has to go first, since the rename below does not replace a file. If it
        // cannot be deleted, the old version stays under its aside name.
        if (FileExists(FPath) && !DeleteFileByName(FPath))
            return "file \"" + FPath + "\" could not be restored: " + LastFileError();
        if (!RenameFileNoReplace(FAside, FPath))
            return "file \"" + FPath + "\" could not be restored from \"" + FAside + "\": " + LastFileError();
        return "";
    }
    std::string Commit() override {
        if (DeleteFileByName(FAside)) return "";
        return "the earlier copy \"" + FAside + "\" could not be removed: " + LastFileError();
    }

private:
    std::string FPath;
    std::string FAside;
};

// A folder this run created: removed when it is empty again.
class TCreatedFolder : public TUndoJournal::TStep {
public:
    explicit TCreatedFolder(std::string path) : FPath(std::move(path)) {}
    std::string Undo() override {
        // A folder that still has something in it is kept and reported, so files from elsewhere
        // survive the undoing.
        if (!DirectoryExists(FPath) || RemoveEmptyDirectory(FPath)) return "";
        return "folder \"" + FPath + "\" could not be removed: " + LastFileError();
    }

private:
    std::string FPath;
};

}  // namespace

TUndoJournal::TUndoJournal() = default;

TUndoJournal::~TUndoJournal() {
    // Commit and Rollback both empty the steps, so this runs only for a journal with changes still
    // open.
    if (!FSteps.empty()) Rollback();
}

size_t TUndoJournal::Count() const {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    return FSteps.size();
}

void TUndoJournal::Add(std::unique_ptr<TStep> step) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    FSteps.push_back(std::move(step));
}

// The counter moves under the lock, so threads get different numbers, while the disk is asked
// outside it. A taken name is passed over: if "a.ini.~undo1" exists, the next try is
// "a.ini.~undo2".
std::string TUndoJournal::AsideName(const std::string& path) {
    for (;;) {
        unsigned number;
        {
            std::lock_guard<std::recursive_mutex> lock(FMutex);
            number = ++FAsideCounter;
        }
        const std::string aside = path + ".~undo" + std::to_string(number);
        if (PathKind(aside) == TPathKind::None) return aside;
    }
}

// Gives up the claim on a path whose recording failed, so that a later attempt examines it again
// instead of returning at once.
void TUndoJournal::Forget(const std::string& lowerPath) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    FFiles.erase(lowerPath);
}

// Inserting the lower-cased path is the claim on it: "A.txt" after "a.txt" finds it taken and
// returns. This matters beyond speed, since a second pass would move the run's own new file aside
// as if it were the earlier version.
void TUndoJournal::BeforeWriteFile(const std::string& path) {
    const std::string lower = LowerCase(path);
    {
        std::lock_guard<std::recursive_mutex> lock(FMutex);
        if (!FFiles.insert(lower).second) return;
    }
    // This call alone records the path, so the file system is asked without
    // holding back the other threads; the step is added once it is taken.
    const TPathKind kind = PathKind(path);
    if (kind == TPathKind::Directory) {
        Forget(lower);
        throw EFCreateError("Cannot create file \"" + path + "\": a folder of that name is in the way");
    }
    if (kind == TPathKind::None) {
        Add(std::make_unique<TCreatedFile>(path));
        return;
    }
    const std::string aside = AsideName(path);
    if (!RenameFileNoReplace(path, aside)) {
        const std::string reason = LastFileError();
        Forget(lower);
        throw EFCreateError("Cannot replace file \"" + path + "\": " + reason);
    }
    // Recorded only after the rename has succeeded; a step without its aside copy would make
    // Rollback delete the file at this path and then find nothing to put back.
    Add(std::make_unique<TReplacedFile>(path, aside));
}

bool TUndoJournal::CreateDirectory(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    const std::string dir = WithoutTrailingDelimiters(path);
    if (DirectoryExists(dir)) return true;
    // Creation can fail because another program made the folder since the check. That still counts
    // as success, but no step is added, so Rollback leaves that folder alone.
    if (!CreateSingleDirectory(dir)) return DirectoryExists(dir);
    Add(std::make_unique<TCreatedFolder>(dir));
    return true;
}

// Works from the top down by calling itself for the parent first. The lock is held throughout, and
// the nested calls take it again.
void TUndoJournal::ForceDirectories(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    const std::string dir = WithoutTrailingDelimiters(path);
    if (dir.empty()) throw EFCreateError("Unable to create directory \"\"");
    if (DirectoryExists(dir)) return;
    size_t cut = dir.size();
    while (cut > 0 && !IsPathDelimiter(dir[cut - 1])) --cut;
    // A drive ("C:") or the root ends the walk up.
    if (cut > 1) {
        // For "C:\a\b" the parent is "C:\a", whose own parent "C:" ends the recursion; then "C:\a"
        // and "C:\a\b" are created in that order.
        const std::string parent = dir.substr(0, cut - 1);
        if (!parent.empty() && parent.back() != ':') ForceDirectories(parent);
    }
    if (!CreateDirectory(dir)) {
        const std::string reason = FileExists(dir) ? "a file of that name is in the way" : LastFileError();
        throw EFCreateError("Unable to create directory \"" + dir + "\": " + reason);
    }
}

void TUndoJournal::Commit() {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    for (const auto& step : FSteps) {
        const std::string problem = step->Commit();
        // A copy that cannot be removed is noted and the loop goes on; the changes themselves stay
        // in place.
        if (!problem.empty()) FProblems.push_back(problem);
    }
    FSteps.clear();
    FFiles.clear();
    FRegistry.clear();
}

bool TUndoJournal::Rollback() {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    FProblems.clear();
    // Going backwards empties a folder before its own step comes up: with folder, then file
    // recorded, the file is deleted first and the folder can then be removed.
    for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it) {
        std::string problem;
        try {
            problem = (*it)->Undo();
        } catch (const std::exception& e) {
            // An exception becomes one more problem, so a failing step does not keep the older
            // ones from being undone.
            problem = e.what();
        }
        if (!problem.empty()) FProblems.push_back(problem);
    }
    FSteps.clear();
    // The recorded names go together with the steps; otherwise a later change to the same path
    // would be skipped and could not be undone.
    FFiles.clear();
    FRegistry.clear();
    return FProblems.empty();
}
