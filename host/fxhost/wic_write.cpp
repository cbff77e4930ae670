// host/fxhost/wic_write.cpp
// Grey and RGB images through the system's encoders. The encoder may answer
// SetPixelFormat with another format than asked; that is refused, so a file never
// holds other pixels than the image's.
#include <cstring>
#include <vector>

#include "host/fxhost/error.h"
#include "host/fxhost/image_write.h"
#include "host/fxhost/sink_stream.h"
#include "host/fxhost/wic.h"

namespace {

// Encodes one image into a byte sink through the Windows Imaging Component. LayoutFor picks the
// single pixel format the image is to be stored in, PixelsFor builds a buffer in that layout, and
// WriteImageWic takes the encoder through its fixed order: stream, encoder, frame, size, format,
// palette, pixels, then the two commits. Check turns a failed call into a message that names the
// step.
const GUID& ContainerOf(OutputType type) {
  switch (type) {
    case OutputType::Png: return GUID_ContainerFormatPng;
    case OutputType::Bmp: return GUID_ContainerFormatBmp;
    case OutputType::Jpeg: return GUID_ContainerFormatJpeg;
    case OutputType::Tiff: return GUID_ContainerFormatTiff;
  }
  return GUID_ContainerFormatPng;
}

struct Layout {
  GUID format;
  UINT bytesPerPixel;
  bool greyPalette;  // 8-bit indices into 256 greys (BMP has no grey format)
};

Layout LayoutFor(OutputType type, const Image& image) {
  if (image.kind == ImageKind::Grey) {
    if (type == OutputType::Bmp) return {GUID_WICPixelFormat8bppIndexed, 1, true};
    return {GUID_WICPixelFormat8bppGray, 1, false};
  }
  // Alpha decides between four and three bytes per pixel; the four-byte layout is the one
  // PixelsFor interleaves for.
  if (!image.alpha.empty()) return {GUID_WICPixelFormat32bppBGRA, 4, false};
  return {GUID_WICPixelFormat24bppBGR, 3, false};
}

// Colour and alpha interleaved as the layout stores them.
std::vector<uint8_t> PixelsFor(const Image& image, const Layout& layout) {
  // Without alpha the samples already lie packed in the layout's order, so they pass through
  // unchanged.
  if (image.alpha.empty()) return image.colour;
  size_t count = static_cast<size_t>(image.width) * image.height;
  std::vector<uint8_t> pixels(count * layout.bytesPerPixel);
  for (size_t i = 0; i < count; ++i) {
    // Pixel 2 takes colour bytes 6 to 8 into bytes 8 to 10, and its alpha goes to byte 11.
    memcpy(&pixels[i * 4], &image.colour[i * 3], 3);
    pixels[i * 4 + 3] = image.alpha[i];
  }
  return pixels;
}

void Check(HRESULT hr, const std::wstring& path, const wchar_t* step) {
  // Only negative results fail; success codes other than S_OK, such as S_FALSE, pass.
  if (FAILED(hr))
    Fail(L"cannot write " + path + L": " + step + L" failed: " + SystemMessage(hr) + L" (" +
         HexCode(hr) + L")");
}

}  // namespace

void WriteImageWic(ByteSink& sink, const std::wstring& path, OutputType type,
                   const Image& image) {
  Layout layout = LayoutFor(type, image);
  ComPtr<IWICImagingFactory> factory;
  CreateWicFactory(&factory);

  ComPtr<IStream> sinkStream = MakeSinkStream(sink);
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(stream.Out()), path, L"creating the stream");
  Check(stream->InitializeFromIStream(sinkStream.Get()), path, L"opening the stream");
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(ContainerOf(type), nullptr, encoder.Out()), path,
        L"finding the encoder");
  Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), path,
        L"starting the encoder");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> properties;
  Check(encoder->CreateNewFrame(frame.Out(), properties.Out()), path, L"adding a frame");
  Check(frame->Initialize(properties.Get()), path, L"starting the frame");
  Check(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)),
        path, L"setting the size");

  // SetPixelFormat writes its choice back into the argument, so it gets a copy and layout.format
  // stays intact for the comparison.
  WICPixelFormatGUID accepted = layout.format;
  Check(frame->SetPixelFormat(&accepted), path, L"setting the pixel format");
  if (!IsEqualGUID(accepted, layout.format))
    Fail(L"cannot write " + path + L": the system's " + OutputTypeName(type) +
         L" encoder does not store " + PixelFormatName(layout.format) + L" (it offers " +
         PixelFormatName(accepted) + L"); choose another output type");

  if (layout.greyPalette) {
    ComPtr<IWICPalette> palette;
    Check(factory->CreatePalette(palette.Out()), path, L"making the palette");
    std::vector<WICColor> greys(256);
    // Entry v is opaque grey v, so an index equals its grey level: 0x80 maps to 0xFF808080.
    for (UINT v = 0; v < 256; ++v) greys[v] = 0xFF000000u | v << 16 | v << 8 | v;
    Check(palette->InitializeCustom(greys.data(), 256), path, L"making the palette");
    Check(frame->SetPalette(palette.Get()), path, L"setting the palette");
  }

  std::vector<uint8_t> pixels = PixelsFor(image, layout);
  // Rows are packed without padding: a 24-bit image 5 pixels wide has a stride of 15.
  UINT stride = static_cast<UINT>(image.width) * layout.bytesPerPixel;
  Check(frame->WritePixels(static_cast<UINT>(image.height), stride,
                           static_cast<UINT>(pixels.size()), pixels.data()),
        path, L"writing the pixels");
  // The frame must be committed before the encoder, whose own commit completes the file.
  Check(frame->Commit(), path, L"finishing the frame");
  Check(encoder->Commit(), path, L"finishing the file");
}
