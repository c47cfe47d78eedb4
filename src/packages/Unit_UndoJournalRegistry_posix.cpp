// The host build has no registry: nothing can announce a registry change.
#include "packages/Unit_UndoJournal.h"

#include "platform/Exceptions.h"

void TUndoJournal::BeforeCreateKey(TRootKey, const std::string&) {
    throw Exception("the registry is not available on this platform");
}

void TUndoJournal::BeforeWriteValue(TRootKey, const std::string&, const std::string&) {
    throw Exception("the registry is not available on this platform");
}
