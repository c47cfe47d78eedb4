// PNG decoding through the Windows Imaging Component.
#include "platform/PngImage.h"

#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/Streams.h"

#include <objbase.h>
#include <wincodec.h>

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid PNG image"); }

void Check(HRESULT result) {
    if (FAILED(result)) Invalid();
}

// Larger pictures are refused rather than allocated.
constexpr UINT kMaxSide = 16384;

}  // namespace

void TPortableNetworkGraphic::LoadFromStream(TStream& stream) {
    const int64_t remaining = stream.GetSize() - stream.GetPosition();
    if (remaining <= 0 || remaining > INT32_MAX) Invalid();
    std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
    stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    LoadFromBytes(bytes.data(), bytes.size());
}

void TPortableNetworkGraphic::LoadFromBytes(const uint8_t* data, size_t size) {
    if (size == 0 || size > UINT32_MAX) Invalid();
    TComApartment com;  // a thread that has COM already keeps it
    TComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        throw EInvalidGraphic("The imaging component is not available");
    TComPtr<IWICStream> source;
    Check(factory->CreateStream(source.put()));
    Check(source->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)));
    TComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put()));
    Check(decoder->Initialize(source.get(), WICDecodeMetadataCacheOnDemand));
    TComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.put()));
    TComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.put()));
    Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height));
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) Invalid();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
    Width = static_cast<int32_t>(width);
    Height = static_cast<int32_t>(height);
    Pixels = std::move(pixels);
}
