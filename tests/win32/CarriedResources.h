// Containers handed to the program's loaders as if the program carried them:
// while an object of TCarriedResource lives, the compiled-in resource list
// holds its bytes under the given name and type.
#pragma once

#include "packages/Unit_Customization.h"
#include "platform/ResourceList.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class TCarriedResource {
public:
    TCarriedResource(std::string name, std::string type, std::vector<uint8_t> bytes)
        : FName(std::move(name)), FType(std::move(type)), FBytes(std::move(bytes)),
          FEntry{FName.c_str(), FType.c_str(), FBytes.data(), static_cast<uint32_t>(FBytes.size())},
          FTable(&FEntry, 1) {}
    TCarriedResource(const TCarriedResource&) = delete;
    TCarriedResource& operator=(const TCarriedResource&) = delete;

    const std::vector<uint8_t>& Bytes() const { return FBytes; }

private:
    std::string FName, FType;
    std::vector<uint8_t> FBytes;
    TCompiledResource FEntry;
    TCompiledResourceTable FTable;
};

// The whole contents of a file.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> StreamBytes(TMemoryStream& stream) {
    return {stream.Memory(), stream.Memory() + stream.GetSize()};
}

// The bytes of a container the test program carries in its compiled-in list.
inline std::vector<uint8_t> CompiledBytes(const std::string& name) {
    const TCompiledResource* entry = FindCompiledResource(name, "DAT");
    EXPECT_NE(entry, nullptr) << name;
    return entry ? std::vector<uint8_t>(entry->Data, entry->Data + entry->Size) : std::vector<uint8_t>();
}

// Puts the program's customisation back to its start-up state afterwards.
class TCustomizationGuard {
public:
    TCustomizationGuard() { Restore(); }
    ~TCustomizationGuard() { Restore(); }
    TCustomizationGuard(const TCustomizationGuard&) = delete;
    TCustomizationGuard& operator=(const TCustomizationGuard&) = delete;

private:
    static void Restore() {
        Customization.Reset();
        Customization.Resources = std::make_unique<TResourceList>();
        Customization.ContainerKeys = nullptr;
    }
};
