#include "packages/Unit_CarriedContainer.h"

#include "foundation/Unit_UniCode.h"
#include "packages/Unit_UndoJournal.h"

void ReadCarriedContainer(const std::string& name, TResourceSource source, const TContainerKeys& keys,
                          const TContainerReader& read) {
    std::unique_ptr<TStream> stream = OpenResource(name, "DAT", source);
    stream->SetPosition(0);
    TCryptedResource container(*stream, keys);
    read(container);
}

TResourceSource ReadCarriedContainer(const std::string& name, const TContainerKeys& keys,
                                     const TContainerReader& read) {
    const TResourceSource source = LocateResource(name, "DAT");
    ReadCarriedContainer(name, source, keys, read);
    return source;
}

void CopyCarriedContainer(const std::string& name, TResourceSource source, const std::string& fileName,
                          TUndoJournal* journal) {
    std::unique_ptr<TStream> stream = OpenResource(name, "DAT", source);
    if (journal) journal->BeforeWriteFile(fileName);
    TUniCodeFileStream file(fileName, fmCreate);
    file.CopyFrom(*stream, 0);
}
