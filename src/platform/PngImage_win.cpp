// PNG decoding: the plain forms on zlib, the rest through the Windows Imaging
// Component, which is loaded only then.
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

}  // namespace

void TPortableNetworkGraphic::LoadFromStream(TStream& stream) {
    const int64_t remaining = stream.GetSize() - stream.GetPosition();
    if (remaining <= 0 || remaining > INT32_MAX) Invalid();
    std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
    stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    LoadFromBytes(bytes.data(), bytes.size());
}

TDecodedPng DecodePngWithSystemCodecs(const uint8_t* data, size_t size) {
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
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) Invalid();
    TDecodedPng picture;
    picture.Pixels.resize(static_cast<size_t>(width) * height * 4);
    Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.Pixels.size()),
                                picture.Pixels.data()));
    picture.Width = static_cast<int32_t>(width);
    picture.Height = static_cast<int32_t>(height);
    return picture;
}

void TPortableNetworkGraphic::LoadFromBytes(const uint8_t* data, size_t size) {
    TDecodedPng picture;
    if (!DecodePlainPng(data, size, picture)) picture = DecodePngWithSystemCodecs(data, size);
    Width = picture.Width;
    Height = picture.Height;
    Pixels = std::move(picture.Pixels);
}
