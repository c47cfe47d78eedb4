#include "platform/gui/ImageList.h"

#include "platform/Exceptions.h"
#include "platform/gui/GuiWin.h"

#include <cstring>

TImageList::TImageList(int width, int height)
    : FWidth(width), FHeight(height), FHandle(ImageList_Create(width, height, ILC_COLOR32, 4, 4)) {
    if (!FHandle) throw Exception("Cannot create an image list");
}

TImageList::~TImageList() { ImageList_Destroy(static_cast<HIMAGELIST>(FHandle)); }

int TImageList::Count() const { return ImageList_GetImageCount(static_cast<HIMAGELIST>(FHandle)); }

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
    const int index = ImageList_Add(static_cast<HIMAGELIST>(FHandle), bitmap.get(), nullptr);
    if (index < 0) throw Exception("Cannot add an image to the list");
    return index;
}

void TImageList::Clear() { ImageList_RemoveAll(static_cast<HIMAGELIST>(FHandle)); }
