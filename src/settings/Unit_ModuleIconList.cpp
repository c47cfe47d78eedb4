#include "settings/Unit_ModuleIconList.h"

#include "packages/Unit_PNGWrapper.h"
#include "platform/Text.h"
#include "gui/ImageList.h"

#include <algorithm>
#include <cstring>
#include <vector>

TModuleIconList::TModuleIconList()
    : FImages(std::make_unique<TImageList>(24, 24)), FIconIndex(std::make_unique<TStringIntMapRBTree>()) {}

TModuleIconList::~TModuleIconList() {
    FIconIndex.reset();
    FImages.reset();
}

int32_t TModuleIconList::Add(const std::string& key, TPNGWrapper& picture) {
    const std::string k = LowerCase(key);
    int32_t index = -1;
    if (FIconIndex->TryGetValue(k, index)) return index;
    const TPortableNetworkGraphic& source = *picture.Graphic;
    const int width = FImages->Width(), height = FImages->Height();
    std::vector<uint8_t> icon(static_cast<size_t>(width) * height * 4, 0);
    const int rows = std::min(height, source.Height), columns = std::min(width, source.Width);
    for (int y = 0; y < rows; ++y)
        std::memcpy(&icon[static_cast<size_t>(y) * width * 4],
                    &source.Pixels[static_cast<size_t>(y) * source.Width * 4], static_cast<size_t>(columns) * 4);
    index = FImages->AddPremultiplied(icon.data());
    FIconIndex->Add(k, index);
    return index;
}

int32_t TModuleIconList::IndexOf(const std::string& key) {
    int32_t index = -1;
    return FIconIndex->TryGetValue(LowerCase(key), index) ? index : -1;
}
