#include "installer/Installer_Constants.h"

#include "foundation/Unit_XmlNode.h"
#include "platform/Streams.h"

TInstallerConstants InstallerConstants;

TInstallerConstants::TInstallerConstants() { LoadFromResource(); }

TInstallerConstants::TInstallerConstants(const std::string& resourceName) {
    LoadFromResource(resourceName);
}

void TInstallerConstants::LoadFromResource(const std::string& resourceName) {
    try {
        TResourceStream stream(resourceName, "XML");
        stream.SetPosition(0);
        TXMLFile document(stream, stream.GetSize(), false, false);
        TXMLNode* root = document.Root();
        Category = root->GetInteger("category", 51);
        InstallDir = root->GetValue("installdir", "vorlume");
        TermsTextId = root->GetInteger("agb", 3);
        FinalizationTextId = root->GetInteger("finalization", 4);
    } catch (const std::exception&) {
        // A missing or damaged resource leaves the build's defaults in place.
    }
}
