// A list of same-sized 32-bit images with alpha, 24 x 24 unless set otherwise.
#pragma once

#include <cstdint>
#include <memory>

class TImageList {
public:
    explicit TImageList(int width = 24, int height = 24);
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;
    ~TImageList();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const;
    // Adds an image of the list's size (rows top-down, B, G, R, A bytes,
    // premultiplied); returns its index.
    int AddPremultiplied(const uint8_t* pixels);
    void Clear();
    // The image list (an HIMAGELIST).
    void* Handle() const;

private:
    int FWidth, FHeight;
    struct TListHandle;  // the typed holder, seen by the Win32 side only
    std::unique_ptr<TListHandle> FList;
};
