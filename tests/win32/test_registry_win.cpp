#include "RegistryTestKey.h"
#include "platform/Exceptions.h"
#include "foundation/Unit_PortableRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
void ExpectRegistryError(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no ERegistryException, expected: " << message;
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, message);
    }
}
}  // namespace

TEST(Registry, PathsStartAtTheRootOrAtTheCurrentKey) {
    TRegistryTestKey test;
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\" + test.Path, false));
    reg.WriteString("v", "same key");
    reg.CloseKey();
    EXPECT_FALSE(reg.HasCurrentKey());
    ASSERT_TRUE(reg.OpenKey(test.Path, false));  // no key open: from the root too
    EXPECT_EQ(reg.ReadString("v"), "same key");

    ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));  // below the current key
    reg.WriteInteger("n", 7);
    EXPECT_FALSE(reg.OpenKey("Missing", false));  // a failed open keeps the current key
    EXPECT_EQ(reg.ReadInteger("n"), 7);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + test.Path + "\\Sub\\Deeper"));
    EXPECT_EQ(reg.ReadInteger("n"), 7);
    ExpectRegistryError([&] { reg.WriteInteger("n", 8); }, "Failed to set data for value \"n\"");
}

TEST(Registry, ValuesWrittenReadBackByteForByte) {
    TRegistryTestKey test;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + test.Path, false));
    for (const std::string text : {"", "C:\\Program Files\\vorlume\\", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x95\xB0"}) {
        reg.WriteString("", text);  // the default value
        EXPECT_EQ(reg.ReadString(""), text);
    }
    EXPECT_EQ(reg.ReadString("never written"), "");
    reg.WriteInteger("i", -2);
    EXPECT_EQ(reg.ReadInteger("i"), -2);
    reg.WriteBool("b", true);
    EXPECT_TRUE(reg.ReadBool("b"));
    reg.WriteBool("b", false);
    EXPECT_FALSE(reg.ReadBool("b"));
    DWORD type;
    EXPECT_EQ(test.GetRaw("b", type), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

TEST(Registry, ValueTypesAndReadsOfTheWrongType) {
    TRegistryTestKey test;
    test.SetRaw("sz", REG_SZ, TRegistryTestKey::Utf16Bytes("8080"));
    test.SetRaw("expand", REG_EXPAND_SZ, TRegistryTestKey::Utf16Bytes("%TEMP%\\x"));
    test.SetRaw("bin", REG_BINARY, {1, 2, 3, 4});
    test.SetRaw("dword", REG_DWORD, {5, 0, 0, 0});
    test.SetRaw("multi", REG_MULTI_SZ, TRegistryTestKey::Utf16Bytes("a"));
    test.SetRaw("empty bin", REG_BINARY, {});
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + test.Path));

    const std::pair<const char*, TRegDataType> types[] = {
        {"sz", TRegDataType::rdString}, {"expand", TRegDataType::rdExpandString},
        {"bin", TRegDataType::rdBinary}, {"dword", TRegDataType::rdInteger},
        {"multi", TRegDataType::rdUnknown}, {"missing", TRegDataType::rdUnknown}};
    for (const auto& [name, type] : types) {
        EXPECT_EQ(reg.GetDataType(name), type) << name;
        EXPECT_EQ(reg.ValueExists(name), std::string(name) != "missing") << name;
    }
    EXPECT_EQ(reg.ReadString("expand"), "%TEMP%\\x");  // not expanded
    EXPECT_EQ(reg.ReadString("empty bin"), "");       // empty values of any type
    uint8_t four[4];
    EXPECT_EQ(reg.ReadBinaryData("bin", four, 4), 4);
    EXPECT_EQ(four[3], 4);

    ExpectRegistryError([&] { reg.ReadInteger("sz"); }, "Invalid registry data type: \"sz\"");
    ExpectRegistryError([&] { reg.ReadString("dword"); }, "Invalid registry data type: \"dword\"");
    ExpectRegistryError([&] { reg.ReadBinaryData("sz", four, 4); }, "Invalid registry data type: \"sz\"");
    ExpectRegistryError([&] { reg.ReadBinaryData("bin", four, 1); }, "Failed to get data for value \"bin\"");
    ExpectRegistryError([&] { reg.ReadInteger("missing"); }, "Failed to get data for value \"missing\"");
}

TEST(PortableRegistry, WriteUnicodeStringStoresUtf16WithOneZero) {
    TRegistryTestKey test;
    TPortableRegistry reg;
    reg.WriteUnicodeString("no key open", "ignored");  // refused quietly
    ASSERT_TRUE(reg.OpenKey("\\" + test.Path, false));
    const std::string texts[] = {"\xC3\xA9", "", "Zo\xC3\xAB \xE6\x95\xB0 \xF0\x9F\x99\x82"};
    for (const std::string& text : texts) {
        reg.WriteUnicodeString("N\xC3\xA4me", text);
        DWORD type;
        EXPECT_EQ(test.GetRaw("N\xC3\xA4me", type), TRegistryTestKey::Utf16Bytes(text));
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    }
    reg.WriteUnicodeString("one unit", "\xC3\xA9");
    DWORD type;
    EXPECT_EQ(test.GetRaw("one unit", type), (std::vector<uint8_t>{0xE9, 0x00, 0x00, 0x00}));
}
