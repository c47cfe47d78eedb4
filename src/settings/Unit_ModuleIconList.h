// The language flags as a list view's small images: 24 x 24 icons under
// lower-case keys, in the order they were added.
#pragma once

#include "foundation/Unit_StringIntMapRBTree.h"
#include "platform/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class TImageList;
class TPNGWrapper;

class TModuleIconList : public TObject {
public:
    TModuleIconList();
    TModuleIconList(const TModuleIconList&) = delete;
    TModuleIconList& operator=(const TModuleIconList&) = delete;
    ~TModuleIconList() override;

    // The image index of the key; a new key gets a copy of the picture, fitted
    // to the icon size (cut off or padded with transparency, top left kept).
    int32_t Add(const std::string& key, TPNGWrapper& picture);
    // The image index of the key, or -1.
    int32_t IndexOf(const std::string& key);
    TImageList& Images() { return *FImages; }

private:
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TStringIntMapRBTree> FIconIndex;
};
