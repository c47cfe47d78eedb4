/*
 * Checks how TInstallerConstants fills its four fields from an XML resource found by name, and
 * that a field which is not read keeps its default: 51, "vorlume", 3 or 4. The first test puts a
 * document into a resource table, constructs the constants by the same name and compares the
 * fields; the second asks for a name that was not registered. The third reads the shipped
 * CONSTANTS.xml from the source tree with TXMLFile, without the constants class.
 */
#include "foundation/Unit_XmlNode.h"
#include "installer/Installer_Constants.h"
#include "platform/ResourceList.h"
#include "platform/Streams.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct TConstantsCase {
    const char* Document;
    int32_t Category;
    const char* InstallDir;
    int32_t TermsTextId;
    int32_t FinalizationTextId;
};

const uint8_t* Data(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

}  // namespace

TEST(InstallerConstants, ReadsTheResourceAndKeepsWhatCameBeforeAFailure) {
    // The expected values depend on agb being read after category and installdir and before
    // finalization: with "three" for agb, 54 and v3 are kept, while finalization stays 4 although
    // the document says 9.
    const TConstantsCase cases[] = {
        {"<c><category>53</category><installdir>vorlume Pro</installdir><agb>7</agb>"
         "<finalization>8</finalization><other>x</other></c>", 53, "vorlume Pro", 7, 8},
        // A missing element keeps its default.
        {"<constants><category>52</category><installdir>v2</installdir>"
         "<finalization>9</finalization></constants>", 52, "v2", 3, 9},
        // A value the reader rejects ends the reading; earlier fields stay read.
        {"<c><category>54</category><installdir>v3</installdir><agb>three</agb>"
         "<finalization>9</finalization></c>", 54, "v3", 3, 4},
        {"<c><category>x</category><finalization>9</finalization></c>", 51, "vorlume", 3, 4},
        // Unreadable XML: every default.
        {"<c><category>55</category></d>", 51, "vorlume", 3, 4},
    };
    for (const TConstantsCase& c : cases) {
        const TCompiledResource entry{"TEST_CONSTANTS", "XML", Data(c.Document),
                                      static_cast<uint32_t>(std::strlen(c.Document))};
        // The table is not handed to the constants, which look the entry up by name, so it has to
        // be constructed before them.
        TCompiledResourceTable table(&entry, 1);
        TInstallerConstants constants("TEST_CONSTANTS");
        EXPECT_EQ(constants.Category, c.Category) << c.Document;
        EXPECT_EQ(constants.InstallDir, c.InstallDir) << c.Document;
        EXPECT_EQ(constants.TermsTextId, c.TermsTextId) << c.Document;
        EXPECT_EQ(constants.FinalizationTextId, c.FinalizationTextId) << c.Document;
    }
}

TEST(InstallerConstants, WithoutTheResourceTheDefaultsStay) {
    TInstallerConstants constants("NO_SUCH_CONSTANTS");
    EXPECT_EQ(constants.Category, 51);
    EXPECT_EQ(constants.InstallDir, "vorlume");
    EXPECT_EQ(constants.TermsTextId, 3);
    EXPECT_EQ(constants.FinalizationTextId, 4);
}

// The shipped document names every field itself, so the program does not
// rely on the defaults.
TEST(InstallerConstants, ShippedResourceHoldsEveryValue) {
    TUniCodeFileStream file(std::string(VORLUME_SOURCE_DIR) + "/resources/CONSTANTS.xml", fmOpenRead);
    TXMLFile document(file, file.GetSize(), false, false);
    EXPECT_EQ(document.Root()->GetInteger("category"), 51);
    EXPECT_EQ(document.Root()->GetValue("installdir"), "vorlume");
    EXPECT_EQ(document.Root()->GetInteger("agb"), 3);
    EXPECT_EQ(document.Root()->GetInteger("finalization"), 4);
}
