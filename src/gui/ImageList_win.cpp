#include "gui/ImageList.h"

#include "platform/Exceptions.h"
#include "gui/GuiWin.h"

#include <cstring>

struct TImageList::TListHandle {
    unique_himagelist List;
};

TImageList::TImageList(int width, int height)
    : FWidth(width), FHeight(height), FList(std::make_unique<TListHandle>()) {
    FList->List.reset(ImageList_Create(width, height, ILC_COLOR32, 4, 4));
    if (!FList->List) throw Exception("Cannot create an image list");
}

TImageList::~TImageList() = default;

void* TImageList::Handle() const { return FList->List.get(); }

int TImageList::Count() const { return ImageList_GetImageCount(FList->List.get()); }

int TImageList::AddPremultiplied(const uint8_t* pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = FWidth;
    info.bmiHeader.biHeight = -FHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    unique_hbitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) throw Exception("Cannot create an image bitmap");
    std::memcpy(bits, pixels, static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
    const int index = ImageList_Add(FList->List.get(), bitmap.get(), nullptr);
    if (index < 0) throw Exception("Cannot add an image to the list");
    return index;
}

void TImageList::Clear() { ImageList_RemoveAll(FList->List.get()); }
