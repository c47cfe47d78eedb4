#include "CarriedResources.h"
#include "PngFixtures.h"
#include "TempDirectory.h"
#include "common/ContainerFixtures.h"
#include "packages/Unit_Customization.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A customisation container signed with the test key; no description when
// the text is empty.
std::vector<uint8_t> TestContainer(const std::string& description,
                                   const std::map<std::string, std::string>& txtEntries = {}) {
    TContainerBuilder builder;
    if (!description.empty()) builder.AddResource("XML", "CUSTOM", Bytes(description));
    for (const auto& [name, text] : txtEntries) builder.AddResource("TXT", name, Bytes(text));
    return StreamBytes(*SaveSigned(builder));
}

std::map<std::string, std::string> AppliedStrings(TCustomization& custom, const std::string& entry) {
    std::map<std::string, std::string> seen;
    custom.ApplyStrings(entry, [&](const std::string& key, const std::string& value) { seen[key] = value; });
    return seen;
}

}  // namespace

TEST(Customization, WithoutAContainerTheDefaultsStay) {
    TCustomization custom;
    custom.LoadFromResources();
    EXPECT_EQ(custom.Source, TResourceSource::None);
    EXPECT_EQ(custom.Id, 0);
    EXPECT_EQ(custom.Customer, "vorlume");
    EXPECT_FALSE(custom.ShowSplash || custom.ShowCustomMenu || custom.ShowLogo);
    EXPECT_EQ(custom.Images->Find("CUSTOM_INSTALLER"), nullptr);
    TTempDirectory dir;
    EXPECT_FALSE(custom.CopyToDirectory(dir.Path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "custom.dat"));
    EXPECT_TRUE(AppliedStrings(custom, "CUSTOM_ENGLISH").empty());
}

// The sample container made by vorlume-pack with the build's keys.
TEST(Customization, ReadsTheSampleContainer) {
    TCarriedResource carried("CUSTOM", "DAT", CompiledBytes("SAMPLE_CUSTOM"));
    TCustomization custom;
    custom.LoadFromResources();
    EXPECT_EQ(custom.Source, TResourceSource::CompiledResource);
    EXPECT_EQ(custom.Id, 7);
    EXPECT_EQ(custom.Customer, "Example Print Works");
    EXPECT_TRUE(custom.ShowSplash);
    EXPECT_EQ(custom.SplashX, 40);
    EXPECT_EQ(custom.SplashY, 30);
    EXPECT_FALSE(custom.ShowCustomMenu);  // 2 is not on
    EXPECT_TRUE(custom.ShowLogo);

    // Listed as "Custom_Installer"; the "jpg" child and the missing picture are skipped.
    TPNGWrapper* header = custom.Images->Find("CUSTOM_INSTALLER");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Graphic->Width, 190);
    EXPECT_EQ(custom.Images->Find("NOT_IN_THE_CONTAINER"), nullptr);

    // Listed as <rtf>rtf_3_1</rtf>: stored under RTF_3_1.RTF; RTF_4_1 is not in the container.
    TMemoryStream* terms = custom.Resources->Find("rtf", "rtf_3_1");
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(Text(*terms).substr(0, 5), "{\\rtf");
    EXPECT_EQ(custom.Resources->Find("RTF", "RTF_4_1"), nullptr);

    TTempDirectory dir;
    ASSERT_TRUE(custom.CopyToDirectory(dir.Path()));
    EXPECT_EQ(ReadAll(dir / "custom.dat"), carried.Bytes());
}

TEST(Customization, AppliesStringOverridesLineByLine) {
    TCarriedResource carried("CUSTOM", "DAT", CompiledBytes("SAMPLE_CUSTOM"));
    TCustomization custom;
    custom.LoadFromResources();
    const auto seen = AppliedStrings(custom, "custom_english");
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.at("TITLE"), "Hello World");
    EXPECT_EQ(seen.at("WELCOME_ACCEPT"), "I accept the terms of Example Print Works");
    EXPECT_EQ(seen.at("FORMULA"), "a=b");
    EXPECT_TRUE(AppliedStrings(custom, "CUSTOM_GERMAN").empty());
}

TEST(Customization, DescriptionVariants) {
    struct TCase {
        const char* Description;
        bool TestKeys;  // false: checked with the build's keys, so the signature fails
        TResourceSource Source;
        int32_t Id;
        bool ShowSplash;
    };
    const TCase cases[] = {
        {"<c><id>12</id><showsplash>2</showsplash></c>", true, TResourceSource::CompiledResource, 12, false},
        {"<c><id>12</id><showsplash>1</showsplash></c>", true, TResourceSource::CompiledResource, 12, true},
        // Without a description the container is still the customisation.
        {"", true, TResourceSource::CompiledResource, 0, false},
        // A non-numeric id undoes the whole customisation.
        {"<c><showsplash>1</showsplash><id>seven</id></c>", true, TResourceSource::None, 0, false},
        {"<c><id>12</id><showsplash>1</showsplash></c>", false, TResourceSource::None, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        TCarriedResource carried("CUSTOM", "DAT", TestContainer(c.Description));
        TCustomization custom;
        if (c.TestKeys) custom.ContainerKeys = &TestKeys();
        custom.LoadFromResources();
        EXPECT_EQ(custom.Source, c.Source);
        EXPECT_EQ(custom.Id, c.Id);
        EXPECT_EQ(custom.ShowSplash, c.ShowSplash);
        EXPECT_EQ(custom.Customer, "vorlume");
        TTempDirectory dir;
        EXPECT_EQ(custom.CopyToDirectory(dir.Path()), c.Source != TResourceSource::None);
    }
}

TEST(Customization, AContainerDamagedHalfWayKeepsNothing) {
    TContainerBuilder builder;
    builder.AddResource("XML", "CUSTOM",
                        Bytes("<c><id>3</id><resources><rtf>RTF_3_1</rtf><rtf>RTF_3_2</rtf></resources></c>"));
    builder.AddResource("RTF", "RTF_3_1", Bytes("{\\rtf1 first}"));
    builder.AddResource("RTF", "RTF_3_2", Bytes("{\\rtf1 second}"));
    builder.Writer.Files.back().Data.back() ^= 0xFF;  // its checksum no longer matches
    auto stream = SaveSigned(builder);
    {
        // The container opens; only the second page text fails.
        TCryptedResource container(*stream, TestKeys());
        TMemoryStream target;
        EXPECT_TRUE(container.ExtractFile("RTF", "RTF_3_1", target));
        EXPECT_THROW(container.ExtractFile("RTF", "RTF_3_2", target), Exception);
    }
    TCarriedResource carried("CUSTOM", "DAT", StreamBytes(*stream));
    TCustomization custom;
    custom.ContainerKeys = &TestKeys();
    custom.LoadFromResources();
    EXPECT_EQ(custom.Source, TResourceSource::None);
    EXPECT_EQ(custom.Id, 0);
    EXPECT_EQ(custom.Resources->Find("RTF", "RTF_3_1"), nullptr);
}

TEST(Customization, ApplyStringsPassesContainerFailuresOn) {
    TCarriedResource carried("CUSTOM", "DAT", TestContainer("", {{"CUSTOM_ENGLISH", "A = b"}}));
    TCustomization custom;
    custom.ContainerKeys = &TestKeys();
    custom.LoadFromResources();
    ASSERT_EQ(custom.Source, TResourceSource::CompiledResource);
    EXPECT_EQ(AppliedStrings(custom, "CUSTOM_ENGLISH").at("A"), "b");
    custom.ContainerKeys = &BuiltInContainerKeys();  // the container's signature now fails
    EXPECT_THROW(AppliedStrings(custom, "CUSTOM_ENGLISH"), Exception);
}

TEST(ResourceList, StoresCopiesUnderNameAndType) {
    TResourceList list;
    TMemoryStream source;
    source.WriteBuffer("skip-first", 10);
    source.SetPosition(5);
    list.Add(" rtf ", "rtf_3_1 ", source);
    TMemoryStream* stored = list.Find("RTF", "RTF_3_1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Text(*stored), "first");
    EXPECT_EQ(stored->GetPosition(), 0);
    EXPECT_EQ(list.Find("RTF", "RTF_3_2"), nullptr);
    EXPECT_EQ(list.Find("TXT", "RTF_3_1"), nullptr);

    TMemoryStream later;
    later.WriteBuffer("later", 5);
    later.SetPosition(0);
    list.Add("RTF", "RTF_3_1", later);
    EXPECT_EQ(Text(*list.Find("rtf", "Rtf_3_1")), "later");
    EXPECT_EQ(Text(*stored), "first");  // the earlier copy stays owned by the list
}
