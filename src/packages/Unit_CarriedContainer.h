// The containers the program carries (type "DAT"): among the module's own
// resources or, failing that, in the compiled-in resource list.
#pragma once

#include "packages/Unit_CryptedResource.h"
#include "platform/ResourceSource.h"

#include <functional>
#include <string>

class TUndoJournal;

using TContainerReader = std::function<void(TCryptedResource& container)>;

// Opens the container in the given place, checks it and hands it to read.
// Every failure (missing, bad signature, damaged, what read raises) passes on.
void ReadCarriedContainer(const std::string& name, TResourceSource source, const TContainerKeys& keys,
                          const TContainerReader& read);
// Finds the container, reads it as above and returns where it was found.
TResourceSource ReadCarriedContainer(const std::string& name, const TContainerKeys& keys,
                                     const TContainerReader& read);
// Writes the container in the given place unchanged into the file (created or
// replaced). The file is touched only once the container has been found; with
// a journal it is recorded there first.
void CopyCarriedContainer(const std::string& name, TResourceSource source, const std::string& fileName,
                          TUndoJournal* journal = nullptr);
