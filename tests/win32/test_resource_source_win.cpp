#include "platform/Exceptions.h"
#include "platform/ResourceSource.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Head(TStream& stream, size_t count) {
    std::string text(count, '\0');
    stream.ReadBuffer(text.data(), static_cast<int32_t>(count));
    return text;
}
}  // namespace

// The test program carries HELLO both as a module resource and in its
// compiled-in list, BUILTINKEYS only in the list.
TEST(ResourceSource, ModuleResourceFirstThenTheCompiledInList) {
    EXPECT_EQ(LocateResource("hello", "txt"), TResourceSource::ModuleResource);
    EXPECT_EQ(LocateResource("BUILTINKEYS", "DAT"), TResourceSource::CompiledResource);
    for (TResourceSource source : {TResourceSource::ModuleResource, TResourceSource::CompiledResource})
        EXPECT_EQ(Head(*OpenResource("HELLO", "TXT", source), 14), "hello resource");
    EXPECT_EQ(OpenResource("BUILTINKEYS", "DAT", TResourceSource::CompiledResource)->GetPosition(), 0);
    EXPECT_THROW(OpenResource("BUILTINKEYS", "DAT", TResourceSource::ModuleResource), Exception);
    EXPECT_THROW(OpenResource("MISSING", "DAT", TResourceSource::CompiledResource), Exception);
    EXPECT_THROW(OpenResource("HELLO", "TXT", TResourceSource::None), Exception);
}
