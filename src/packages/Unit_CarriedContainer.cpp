#include "packages/Unit_CarriedContainer.h"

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
