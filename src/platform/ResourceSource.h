// Where a container the program carries was found: among the module's own
// resources, or in the resource list compiled into the program.
#pragma once

#include "platform/Streams.h"

#include <memory>
#include <string>

enum class TResourceSource { None, ModuleResource, CompiledResource };

// ModuleResource when the module has the resource, else CompiledResource.
TResourceSource LocateResource(const std::string& name, const std::string& type);

// A read-only stream on the resource in the given place, at position 0.
// Raises Exception when it is not there (or the place is None).
std::unique_ptr<TStream> OpenResource(const std::string& name, const std::string& type,
                                      TResourceSource source);
