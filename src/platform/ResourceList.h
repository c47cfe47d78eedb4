// The resource list compiled into the program: tables of named byte blocks
// generated at build time (cmake/EmbedResources.cmake) and registered at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TCompiledResource {
    const char* Name;
    const char* Type;
    const uint8_t* Data;
    uint32_t Size;
};

// The entry whose name and type match (compared case-insensitively), or null.
const TCompiledResource* FindCompiledResource(const std::string& name, const std::string& type);

// A generated table registers itself through a static object of this class.
class TCompiledResourceTable {
public:
    TCompiledResourceTable(const TCompiledResource* entries, size_t count);
    TCompiledResourceTable(const TCompiledResourceTable&) = delete;
    TCompiledResourceTable& operator=(const TCompiledResourceTable&) = delete;
    ~TCompiledResourceTable();

private:
    const TCompiledResource* FEntries;
    size_t FCount;
    TCompiledResourceTable* FNext;
    friend const TCompiledResource* FindCompiledResource(const std::string&, const std::string&);
};
