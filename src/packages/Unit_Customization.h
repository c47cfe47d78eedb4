// A customer's customisation of the installer: the "CUSTOM" container the
// program may carry, with the customer's description, images, further
// resources (such as page texts) and string overrides per language.
#pragma once

#include "foundation/Unit_StringIntMapRBTree.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_PNGWrapper.h"
#include "platform/Object.h"
#include "platform/ResourceSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMemoryStream;
class TStream;

// A container's further resources, by type and name.
class TResourceList : public TObject {
public:
    TResourceList();
    TResourceList(const TResourceList&) = delete;
    TResourceList& operator=(const TResourceList&) = delete;
    ~TResourceList() override;

    // Stores a copy of the stream from its position to its end under the key
    // NAME.TYPE (both upper-cased and trimmed); a later resource with the same
    // key replaces the earlier one.
    void Add(const std::string& type, const std::string& name, TStream& stream);
    // The stored stream, or null.
    TMemoryStream* Find(const std::string& type, const std::string& name);

private:
    std::vector<std::unique_ptr<TMemoryStream>> FStreams;  // every stored resource
    std::unique_ptr<TStringIntMapRBTree> FItems;           // key -> index in FStreams
};

// Receives one string override: key (upper case) and value.
using TStringSetter = std::function<void(const std::string& key, const std::string& value)>;

class TUndoJournal;

class TCustomization : public TObject {
public:
    TCustomization();
    TCustomization(const TCustomization&) = delete;
    TCustomization& operator=(const TCustomization&) = delete;
    ~TCustomization() override;

    // The defaults: no customer, no images. SplashX, SplashY and Resources stay.
    void Reset();
    // Reads the "CUSTOM" container from the module's resources or, failing
    // that, from the compiled-in resource list. Never raises: any failure
    // leaves the defaults.
    void LoadFromResources();
    // Writes the container unchanged as "custom.dat" into the directory; false
    // when there is no container or writing failed.
    // With a journal, the file written is recorded there first.
    bool CopyToDirectory(const std::string& directory, TUndoJournal* journal = nullptr);
    // Feeds the string overrides of the container's "TXT" entry of that name
    // to the setter. Container failures pass on.
    void ApplyStrings(const std::string& entryName, const TStringSetter& setter);

    int32_t Id = 0;
    std::string Customer = "vorlume";
    TResourceSource Source = TResourceSource::None;
    std::unique_ptr<TPNGWrapperList> Images;
    std::unique_ptr<TResourceList> Resources;
    bool ShowSplash = false;
    int32_t SplashX = 0;
    int32_t SplashY = 0;
    bool ShowCustomMenu = false;
    bool ShowLogo = false;
    // The keys that open and check the container: the program's own unless a
    // caller (a test) supplies others.
    TContainerKeysRef ContainerKeys;

private:
    void ReadContainer(TCryptedResource& container);
};

// The program's customisation, empty until the wizard loads it.
extern TCustomization Customization;
