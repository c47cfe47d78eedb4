// The journal's steps for registry keys and values.
#include "packages/Unit_UndoJournal.h"
#include "packages/Unit_UndoJournalSteps.h"

#include "platform/Text.h"

namespace {

std::string RootName(TRootKey root) {
    return root == TRootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// A key this run created: deleted when it is empty again.
class TCreatedKey : public TUndoJournal::TStep {
public:
    TCreatedKey(TRootKey root, std::string path) : FRoot(root), FPath(std::move(path)) {}
    std::string Undo() override {
        if (!RegistryKeyExists(FRoot, FPath) || DeleteEmptyRegistryKey(FRoot, FPath)) return "";
        return "registry key \"" + RootName(FRoot) + "\\" + FPath + "\" could not be removed";
    }

private:
    TRootKey FRoot;
    std::string FPath;
};

// A value this run wrote: its earlier image put back, or the value deleted.
class TWrittenValue : public TUndoJournal::TStep {
public:
    TWrittenValue(TRootKey root, std::string key, std::string name, TRegistryValueImage image)
        : FRoot(root), FKey(std::move(key)), FName(std::move(name)), FImage(std::move(image)) {}
    std::string Undo() override {
        if (RestoreRegistryValueImage(FRoot, FKey, FName, FImage)) return "";
        return "registry value \"" + FName + "\" of \"" + RootName(FRoot) + "\\" + FKey +
               "\" could not be restored";
    }

private:
    TRootKey FRoot;
    std::string FKey;
    std::string FName;
    TRegistryValueImage FImage;
};

}  // namespace

void TUndoJournal::BeforeCreateKey(TRootKey root, const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    // Record the missing levels from the top down, so the deepest goes first on undo.
    size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('\\', end + 1);
        const std::string level = path.substr(0, end);
        if (level.empty() || RegistryKeyExists(root, level)) continue;
        if (!FRegistry.insert(std::to_string(static_cast<int>(root)) + "\\" + LowerCase(level) + "\\").second) continue;
        Add(std::make_unique<TCreatedKey>(root, level));
    }
}

void TUndoJournal::BeforeWriteValue(TRootKey root, const std::string& keyPath, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    const std::string id = std::to_string(static_cast<int>(root)) + "\\" + LowerCase(keyPath) + "\\\\" + LowerCase(name);
    if (!FRegistry.insert(id).second) return;
    Add(std::make_unique<TWrittenValue>(root, keyPath, name, ReadRegistryValueImage(root, keyPath, name)));
}
