/*
 * Decodes PNG data from a stream or a program resource into a graphic, and paints its pixels on a
 * canvas. The list owns the pictures through raw pointers in a map, so replacing one and
 * destroying the list must each free them.
 */
#include "packages/Unit_PNGWrapper.h"

#include "platform/Streams.h"
#include "platform/Text.h"
#include "gui/Canvas.h"

TPNGWrapper::TPNGWrapper() : Graphic(std::make_unique<TPortableNetworkGraphic>()) {}

TPNGWrapper::~TPNGWrapper() = default;

void TPNGWrapper::LoadFromStream(TStream& stream) { Graphic->LoadFromStream(stream); }

void TPNGWrapper::LoadFromResource(const std::string& name) {
    TResourceStream stream(name, "PNG");
    LoadFromStream(stream);
}

void TPNGWrapper::Draw(TCanvas& canvas, int32_t x, int32_t y) {
    if (Graphic->Empty()) return;
    canvas.DrawPremultiplied(x, y, Graphic->Width, Graphic->Height, Graphic->Pixels.data());
}

TPNGWrapperList::TPNGWrapperList() : FItems(std::make_unique<TStringObjMapRBTree>()) {}

TPNGWrapperList::~TPNGWrapperList() { FItems->FreeObjects(); }

TPNGWrapper* TPNGWrapperList::Add(const std::string& name, TStream& stream) {
    const std::string key = LowerCase(name);
    auto picture = std::make_unique<TPNGWrapper>();
    picture->LoadFromStream(stream);
    TObject* replaced = nullptr;
    // The old pointer is fetched before the map entry is overwritten. Until release, the new
    // picture still has an owner here, so an exception from the map frees it.
    FItems->TryGetValue(key, replaced);
    FItems->Add(key, picture.get());
    std::unique_ptr<TObject> old(replaced);  // the picture the new one replaces
    return picture.release();
}

TPNGWrapper* TPNGWrapperList::Find(const std::string& name) {
    TObject* found = nullptr;
    FItems->TryGetValue(LowerCase(name), found);
    return static_cast<TPNGWrapper*>(found);
}
