// Puts the files of checked packages into an installation so that either all
// of them arrive or none: each package is first unpacked into a staging
// folder inside the installation directory, then every file that is replaced
// or removed is moved aside by the run's undo journal before the new one
// moves in. A failure moves everything back. Windows only.
#pragma once

#include "packages/Unit_UndoJournal.h"

#include <string>
#include <vector>

class TFileReplacement {
public:
    // directory ends with a path delimiter; the staging folder lies in it.
    explicit TFileReplacement(std::string directory);
    // An unfinished replacement is rolled back; the staging folder goes.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Where package `index` is unpacked before Commit, ending with a delimiter.
    std::string StagingFolder(int index) const;
    // The unpacked files of the package (relative names) will replace the
    // installed ones; `removed` are installed files that go.
    void Add(int index, const std::vector<std::string>& files, const std::vector<std::string>& removed);

    // Raises naming the first file another program holds open, before
    // anything has changed.
    void CheckFilesAreFree() const;
    // Moves everything into place; on a failure puts back what was moved and
    // raises.
    void Commit();
    // Undoes a commit (its files back as they were); nothing after Finish.
    void RollBack();
    // Keeps the new files and drops the old ones.
    void Finish();

private:
    std::string Target(const std::string& name) const;

    std::string FDirectory;
    std::string FStaging;
    struct TChange {
        std::string Name;    // relative to the installation directory
        std::string Source;  // the staged file; empty for a removal
    };
    std::vector<TChange> FChanges;
    TUndoJournal FJournal;  // what Commit changed, to be undone
    bool FFinished = false;
};
