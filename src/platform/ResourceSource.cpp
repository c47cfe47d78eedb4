#include "platform/ResourceSource.h"

#include "platform/Exceptions.h"
#include "platform/ResourceList.h"

TResourceSource LocateResource(const std::string& name, const std::string& type) {
    return ResourceExists(name, type) ? TResourceSource::ModuleResource
                                      : TResourceSource::CompiledResource;
}

std::unique_ptr<TStream> OpenResource(const std::string& name, const std::string& type,
                                      TResourceSource source) {
    if (source == TResourceSource::ModuleResource) return std::make_unique<TResourceStream>(name, type);
    const TCompiledResource* entry =
        source == TResourceSource::CompiledResource ? FindCompiledResource(name, type) : nullptr;
    if (!entry) throw Exception("Resource " + name + " not found");
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(entry->Data, static_cast<int32_t>(entry->Size));
    stream->SetPosition(0);
    return stream;
}
