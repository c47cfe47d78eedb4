// PNG pictures for the wizard's header, the language flags and the customer's
// images: one decoded picture, and a list of them under names matched
// without regard to case.
#pragma once

#include "foundation/Unit_StringObjMapRBTree.h"
#include "platform/Object.h"
#include "platform/PngImage.h"

#include <cstdint>
#include <memory>
#include <string>

class TCanvas;
class TStream;

class TPNGWrapper : public TObject {
public:
    TPNGWrapper();
    TPNGWrapper(const TPNGWrapper&) = delete;
    TPNGWrapper& operator=(const TPNGWrapper&) = delete;
    ~TPNGWrapper() override;

    // Decodes a PNG from the stream's position; EInvalidGraphic when it is none.
    void LoadFromStream(TStream& stream);
    // Decodes the program's resource of that name and type "PNG"; Exception
    // when the resource is missing.
    void LoadFromResource(const std::string& name);
    // Paints the picture at its own size with its alpha channel, its top left
    // corner at (x, y). An empty picture paints nothing.
    void Draw(TCanvas& canvas, int32_t x, int32_t y);

    std::unique_ptr<TPortableNetworkGraphic> Graphic;
};

class TPNGWrapperList : public TObject {
public:
    TPNGWrapperList();
    TPNGWrapperList(const TPNGWrapperList&) = delete;
    TPNGWrapperList& operator=(const TPNGWrapperList&) = delete;
    ~TPNGWrapperList() override;

    // Decodes a picture from the stream and stores it under the name, freeing
    // a picture stored there before. When decoding fails nothing changes and
    // the error passes on.
    TPNGWrapper* Add(const std::string& name, TStream& stream);
    // The picture stored under the name, or null.
    TPNGWrapper* Find(const std::string& name);

private:
    std::unique_ptr<TStringObjMapRBTree> FItems;  // lower-case name -> TPNGWrapper
};
