// The undo journal of one installation or update run: every change to files,
// folders and the registry is recorded just before it is made, so that a run
// that fails can be undone in reverse order and leave the machine as it was.
//
//   TUndoJournal journal;
//   journal.ForceDirectories(dir);      // creates and records missing levels
//   journal.BeforeWriteFile(dir + f);   // moves an existing file aside first
//   TRegistry reg; reg.Observer = &journal;   // keys and values recorded
//   ... on success: journal.Commit();   // removes the kept-aside copies
//   ... on failure: journal.Rollback(); // restores, newest change first
//
// A replaced file is renamed aside in its own folder (so on the same volume,
// and without copying its bytes) and renamed back by Rollback. A journal
// destroyed while neither committed nor rolled back rolls back. Several
// threads may record at once: a folder is recorded whole before another
// call sees it, so its creation always comes before the files put into it;
// files are recorded side by side, each path by one call.
#pragma once

#include "platform/Object.h"
#include "platform/Registry.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TUndoJournal : public TObject, public TRegistryObserver {
public:
    TUndoJournal();
    ~TUndoJournal() override;
    TUndoJournal(const TUndoJournal&) = delete;
    TUndoJournal& operator=(const TUndoJournal&) = delete;

    // Before a file is created or replaced: a file of that name is moved aside
    // (raises EFCreateError naming the file and the reason when it cannot be,
    // e.g. because another program holds it open), a directory of that name
    // raises. Recording the same path again in one run does nothing.
    void BeforeWriteFile(const std::string& path);
    // Creates the directory with all missing parents, recording each level it
    // creates; raises EFCreateError when one cannot be created.
    void ForceDirectories(const std::string& path);
    // Creates one directory level; true when it exists afterwards. Records it
    // when this call created it.
    bool CreateDirectory(const std::string& path);

    // The registry's side: the missing levels of a key about to be created,
    // the old image of a value about to be written.
    void BeforeCreateKey(TRootKey root, const std::string& path) override;
    void BeforeWriteValue(TRootKey root, const std::string& keyPath, const std::string& name) override;

    // Keeps every change and removes the kept-aside copies.
    void Commit();
    // Undoes every change, newest first. True when everything was restored;
    // otherwise Problems() says what could not be put back.
    bool Rollback();
    const std::vector<std::string>& Problems() const { return FProblems; }

    // Number of changes recorded and not yet committed or undone.
    size_t Count() const;

    class TStep;

private:
    void Add(std::unique_ptr<TStep> step);
    std::string AsideName(const std::string& path);
    void Forget(const std::string& lowerPath);

    // Recursive: ForceDirectories records its levels through CreateDirectory.
    mutable std::recursive_mutex FMutex;

    std::vector<std::unique_ptr<TStep>> FSteps;
    std::set<std::string> FFiles;  // lower-cased paths already recorded
    std::set<std::string> FRegistry;  // root, key and value names already recorded
    std::vector<std::string> FProblems;
    unsigned FAsideCounter = 0;
};
