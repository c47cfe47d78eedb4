#include "packages/Unit_Customization.h"

#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_CarriedContainer.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "foundation/Installer_Strings.h"

namespace {
const char* const kContainerName = "CUSTOM";

std::string ResourceKey(const std::string& type, const std::string& name) {
    return UpperCase(Trim(name)) + "." + UpperCase(Trim(type));
}

std::string StreamText(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<size_t>(stream.GetSize()));
}
}  // namespace

TCustomization Customization;

// --- TResourceList ---

TResourceList::TResourceList() : FItems(std::make_unique<TStringIntMapRBTree>()) {}

TResourceList::~TResourceList() = default;

void TResourceList::Add(const std::string& type, const std::string& name, TStream& stream) {
    auto copy = std::make_unique<TMemoryStream>();
    const int64_t remaining = stream.GetSize() - stream.GetPosition();
    if (remaining > 0) copy->CopyFrom(stream, remaining);
    copy->SetPosition(0);
    FStreams.push_back(std::move(copy));
    FItems->Add(ResourceKey(type, name), static_cast<int32_t>(FStreams.size() - 1));
}

TMemoryStream* TResourceList::Find(const std::string& type, const std::string& name) {
    int32_t index = 0;
    if (!FItems->TryGetValue(ResourceKey(type, name), index)) return nullptr;
    return FStreams[static_cast<size_t>(index)].get();
}

// --- TCustomization ---

TCustomization::TCustomization()
    : Images(std::make_unique<TPNGWrapperList>()),
      Resources(std::make_unique<TResourceList>()) {
    Reset();
}

TCustomization::~TCustomization() {
    Resources.reset();
    Images.reset();
}

void TCustomization::Reset() {
    Id = 0;
    Customer = "vorlume";
    ShowSplash = false;
    ShowCustomMenu = false;
    ShowLogo = false;
    Source = TResourceSource::None;
    Images = std::make_unique<TPNGWrapperList>();
}

void TCustomization::LoadFromResources() {
    try {
        Source = ReadCarriedContainer(kContainerName, *ContainerKeys,
                                      [this](TCryptedResource& container) { ReadContainer(container); });
    } catch (const std::exception&) {
        // Without a readable customisation the wizard runs with the defaults;
        // resources of a container that failed half-way are not kept either.
        Reset();
        Resources = std::make_unique<TResourceList>();
    }
}

void TCustomization::ReadContainer(TCryptedResource& container) {
    TMemoryStream description;
    if (!container.ExtractFile("XML", kContainerName, description)) return;
    description.SetPosition(0);
    TXMLFile document(description, description.GetSize(), false, false);
    TXMLNode* root = document.Root();
    Id = root->GetInteger("id", 0);
    Customer = root->GetValue("customer", "vorlume");
    ShowSplash = root->GetInteger("showsplash", 0) == 1;
    SplashX = root->GetInteger("splashx", 0);
    SplashY = root->GetInteger("splashy", 0);
    ShowCustomMenu = root->GetInteger("showcustommenu", 0) == 1;
    ShowLogo = root->GetInteger("showlogo", 0) == 1;

    if (TXMLNode* images = root->FindChild("images", false)) {
        for (const auto& child : images->Children) {
            if (child->Name != "png") continue;
            TMemoryStream picture;
            if (!container.ExtractFile("PNG", child->Value, picture)) continue;
            picture.SetPosition(0);
            Images->Add(child->Value, picture);
        }
    }
    if (TXMLNode* resources = root->FindChild("resources", false)) {
        for (const auto& child : resources->Children) {
            const std::string type = UpperCase(child->Name), name = UpperCase(child->Value);
            TMemoryStream resource;
            if (!container.ExtractFile(type, name, resource)) continue;
            resource.SetPosition(0);
            Resources->Add(type, name, resource);
        }
    }
}

bool TCustomization::CopyToDirectory(const std::string& directory, TUndoJournal* journal) {
    if (Source == TResourceSource::None) return false;
    try {
        CopyCarriedContainer(kContainerName, Source, IncludeTrailingPathDelimiter(directory) + "custom.dat", journal);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCustomization::ApplyStrings(const std::string& entryName, const TStringSetter& setter) {
    if (!setter || Source == TResourceSource::None) return;
    ReadCarriedContainer(kContainerName, Source, *ContainerKeys, [&](TCryptedResource& container) {
        TMemoryStream entry;
        if (container.ExtractFile("TXT", entryName, entry)) ReadStringEntries(StreamText(entry), setter);
    });
}
