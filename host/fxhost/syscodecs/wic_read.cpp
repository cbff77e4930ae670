// host/fxhost/syscodecs/wic_read.cpp
// ICO through the system's imaging component: the first frame, grey palettes as grey, everything else as BGR with alpha where the format has it. Every conversion goes
// through 32-bit BGRA, the one target the component reaches from all its formats.
#include <cstring>

#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"
#include "host/fxhost/syscodecs/wic.h"
#include "host/fxhost/syscodecs/wic_read.h"

namespace {

// ReadWithWic opens the file, takes frame 0 and chooses a route by the frame's stored pixel
// format: grey, CMYK, or blue-green-red for the rest. Reader carries the path, factory, frame and
// size through the helpers; it holds plain pointers, so the ComPtrs in ReadWithWic must outlive
// it. Width and height stay zero until GetSize fills them, and the buffers are sized from them, so
// the size check has to come before the first copy of pixels. A helper that returns pixels ends in
// Fail when it cannot deliver them, while TryConverted hands back the error so that Greys can try
// another way.
struct Reader {
  std::wstring path;
  IWICImagingFactory* factory;
  IWICBitmapSource* frame;
  UINT width;
  UINT height;

  [[noreturn]] void Unreadable(const std::wstring& why) const {
    Fail(L"cannot read " + path + L": " + why);
  }

  // All pixels of source, packed at bytesPerPixel.
  std::vector<uint8_t> Pixels(IWICBitmapSource* source, UINT bytesPerPixel) const {
    UINT stride = width * bytesPerPixel;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    // The null rectangle asks for the whole source. The stride is exactly one row of pixels, so
    // the rows arrive without padding and callers can index pixel i at i * bytesPerPixel.
    HRESULT hr = source->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()),
                                    pixels.data());
    if (FAILED(hr)) Undecodable(hr);
    return pixels;
  }

  [[noreturn]] void Undecodable(HRESULT hr) const {
    Unreadable(L"the system's decoder cannot decode its pixels: " + WicFailureText(hr));
  }

  // All pixels converted to format, packed at bytesPerPixel; the converter's error
  // when it cannot.
  HRESULT TryConverted(const GUID& to, UINT bytesPerPixel, std::vector<uint8_t>* out) const {
    // Initialize ties the converter to the frame, and the pixels are pulled through it in
    // CopyPixels. An error from there may therefore come from decoding as well as from converting;
    // Unconvertible tells the two apart.
    ComPtr<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateFormatConverter(converter.Out());
    if (SUCCEEDED(hr))
      hr = converter->Initialize(frame, to, WICBitmapDitherTypeNone, nullptr, 0.0,
                                 WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return hr;
    UINT stride = width * bytesPerPixel;
    out->assign(static_cast<size_t>(stride) * height, 0);
    return converter->CopyPixels(nullptr, stride, static_cast<UINT>(out->size()), out->data());
  }

  // Copies the frame again in its stored format. If that fails too, the data is at fault and
  // Undecodable reports it; if it succeeds, the message names the pair of formats instead.
  [[noreturn]] void Unconvertible(const WICPixelFormatGUID& from, const GUID& to,
                                  HRESULT hr) const {
    // Tell a failed decode from a failed conversion: the stored pixels on their own.
    UINT bits = PixelFormatBits(factory, from);
    // Without a known bit depth no buffer can be sized, so the test copy is skipped and the
    // failure is reported as a conversion.
    if (bits > 0) {
      UINT stride = (width * bits + 7) / 8;
      std::vector<uint8_t> raw(static_cast<size_t>(stride) * height);
      HRESULT decoded = frame->CopyPixels(nullptr, stride, static_cast<UINT>(raw.size()), raw.data());
      if (FAILED(decoded)) Undecodable(decoded);
    }
    Fail(L"unsupported image " + path + L": the system's decoder cannot turn its pixels (" +
         PixelFormatName(from) + L") into " + PixelFormatName(to) + L" (" + WicFailureText(hr) +
         L")");
  }

  std::vector<uint8_t> Converted(const WICPixelFormatGUID& from, const GUID& to,
                                 UINT bytesPerPixel) const {
    std::vector<uint8_t> pixels;
    HRESULT hr = TryConverted(to, bytesPerPixel, &pixels);
    // Unconvertible does not return, so a half-filled buffer cannot reach the caller.
    if (FAILED(hr)) Unconvertible(from, to, hr);
    return pixels;
  }

  // Samples of 1, 2, 4 or 8 bits as stored (first pixel in the high bits), one byte each.
  std::vector<uint8_t> Samples(UINT bits) const {
    // Rows are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    UINT stride = (width * bits + 7) / 8;
    std::vector<uint8_t> packed(static_cast<size_t>(stride) * height);
    HRESULT hr = frame->CopyPixels(nullptr, stride, static_cast<UINT>(packed.size()),
                                   packed.data());
    if (FAILED(hr)) Undecodable(hr);
    std::vector<uint8_t> samples(Count());
    UINT mask = (1u << bits) - 1;
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x) {
        // Since bits divides 8, a sample lies within one byte. With 2 bits and x = 1, bit is 2 and
        // the shift is 8 - 2 - 2 = 4, so byte 0xB4 gives 0xB, masked with 3 to 3.
        UINT bit = x * bits;
        UINT byte = packed[static_cast<size_t>(y) * stride + bit / 8];
        samples[static_cast<size_t>(y) * width + x] =
            static_cast<uint8_t>((byte >> (8 - bits - bit % 8)) & mask);
      }
    return samples;
  }

  // Grey values of a grey source (palette: greys only, or null): straight to 8-bit
  // grey where the system converts that way, else through BGR (three equal bytes),
  // else from the stored samples of up to 8 bits.
  std::vector<uint8_t> Greys(const WICPixelFormatGUID& from,
                             const std::vector<WICColor>* palette) const {
    std::vector<uint8_t> pixels;
    if (SUCCEEDED(TryConverted(GUID_WICPixelFormat8bppGray, 1, &pixels))) return pixels;
    std::vector<uint8_t> bgra;
    HRESULT hr = TryConverted(GUID_WICPixelFormat32bppBGRA, 4, &bgra);
    if (SUCCEEDED(hr)) {
      // The first attempt may have left bytes in pixels; the loop overwrites all of them.
      pixels.resize(Count());
      // Offset 1 is green; for a grey source blue and red hold the same value, so one byte stands
      // for the pixel.
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = bgra[i * 4 + 1];
      return pixels;
    }
    // Reached when both conversions have failed. Samples can unpack only depths that divide a
    // byte, so 16-bit and floating-point greys end in the error.
    UINT bits = PixelFormatBits(factory, from);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
      Unconvertible(from, GUID_WICPixelFormat8bppGray, hr);
    pixels = Samples(bits);
    UINT top = (1u << bits) - 1;
    for (uint8_t& v : pixels) {
      // Without a palette the sample is scaled to the full range: at 4 bits top is 15, and 7
      // becomes 7 * 255 / 15 = 119. With a palette the sample is an index, and the entry's low
      // byte (blue) serves as grey because its three colours are equal. An index past the
      // palette's end becomes black.
      if (!palette)
        v = static_cast<uint8_t>(v * 255u / top);
      else
        v = v < palette->size() ? static_cast<uint8_t>((*palette)[v] & 0xFF) : 0;
    }
    return pixels;
  }

  // Widening width first makes the product a size_t rather than a UINT.
  size_t Count() const { return static_cast<size_t>(width) * height; }
};

bool SameFormat(const WICPixelFormatGUID& a, const GUID& b) { return IsEqualGUID(a, b) != 0; }

// The 8-bit grey format is absent because ReadWithWic tests for it first and copies its pixels
// without conversion.
bool IsGreyFormat(const WICPixelFormatGUID& f) {
  return SameFormat(f, GUID_WICPixelFormatBlackWhite) ||
         SameFormat(f, GUID_WICPixelFormat2bppGray) ||
         SameFormat(f, GUID_WICPixelFormat4bppGray) ||
         SameFormat(f, GUID_WICPixelFormat16bppGray) ||
         SameFormat(f, GUID_WICPixelFormat16bppGrayFixedPoint) ||
         SameFormat(f, GUID_WICPixelFormat16bppGrayHalf) ||
         SameFormat(f, GUID_WICPixelFormat32bppGrayFloat);
}

bool IsIndexedFormat(const WICPixelFormatGUID& f) {
  return SameFormat(f, GUID_WICPixelFormat1bppIndexed) ||
         SameFormat(f, GUID_WICPixelFormat2bppIndexed) ||
         SameFormat(f, GUID_WICPixelFormat4bppIndexed) ||
         SameFormat(f, GUID_WICPixelFormat8bppIndexed);
}

// Whether a pixel format carries transparency, by the format's own description or,
// where that is not offered, by the formats known to have alpha.
bool FormatHasAlpha(IWICImagingFactory* factory, const WICPixelFormatGUID& f) {
  ComPtr<IWICComponentInfo> component;
  ComPtr<IWICPixelFormatInfo2> info;
  BOOL transparent = FALSE;
  // The component comes back through its base interface, so the newer one has to be asked for. A
  // failure at any link of the chain falls through to the table.
  if (SUCCEEDED(factory->CreateComponentInfo(f, component.Out())) &&
      SUCCEEDED(component->QueryInterface(IID_IWICPixelFormatInfo2,
                                          reinterpret_cast<void**>(info.Out()))) &&
      SUCCEEDED(info->SupportsTransparency(&transparent)))
    return transparent != FALSE;
  static const GUID* const alphaFormats[] = {
      &GUID_WICPixelFormat32bppBGRA,  &GUID_WICPixelFormat32bppPBGRA,
      &GUID_WICPixelFormat32bppRGBA,  &GUID_WICPixelFormat32bppPRGBA,
      &GUID_WICPixelFormat64bppRGBA,  &GUID_WICPixelFormat64bppPRGBA,
      &GUID_WICPixelFormat64bppBGRA,  &GUID_WICPixelFormat64bppPBGRA,
      &GUID_WICPixelFormat128bppRGBAFloat};
  for (const GUID* g : alphaFormats)
    if (SameFormat(f, *g)) return true;
  // A format neither described nor listed counts as opaque, and its pixels are then kept without
  // an alpha plane.
  return false;
}

struct PaletteFacts {
  // Set by the palette's own flag or by an entry whose alpha byte is not 0xFF.
  bool alpha = false;
  bool grey = false;  // every entry has equal red, green and blue
  std::vector<WICColor> colours;
};

// When the palette cannot be had, the defaults come back: no alpha, not grey, no colours. The
// caller then takes the opaque colour route.
PaletteFacts ReadPalette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
  PaletteFacts facts;
  ComPtr<IWICPalette> palette;
  if (FAILED(factory->CreatePalette(palette.Out())) ||
      FAILED(frame->CopyPalette(palette.Get())))
    return facts;
  BOOL alpha = FALSE;
  palette->HasAlpha(&alpha);
  UINT count = 0;
  palette->GetColorCount(&count);
  facts.colours.resize(count);
  UINT got = 0;
  // On failure got is reset to 0, so the resize below drops the zeroed entries instead of letting
  // them pass for transparent black.
  if (count == 0 || FAILED(palette->GetColors(count, facts.colours.data(), &got))) got = 0;
  facts.colours.resize(got);
  facts.alpha = alpha != FALSE;
  // An empty palette must not count as grey; the loop below can only take the claim back.
  facts.grey = got > 0;
  for (WICColor c : facts.colours) {
    // A WICColor is laid out as 0xAARRGGBB: 0xFF808080 gives 128 three times with full alpha and
    // leaves both facts as they were.
    unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (r != g || g != b) facts.grey = false;
    if ((c >> 24) != 0xFF) facts.alpha = true;
  }
  return facts;
}

// 16-bit samples (little-endian) to 8 bits, rounded.
uint8_t Narrow(const uint8_t* sample) { return Narrow16(sample[0] | (sample[1] << 8)); }

// Splits pixels of (channels + 1) bytes into colour and a trailing alpha byte.
void SplitAlpha(const std::vector<uint8_t>& pixels, int channels, Image* image) {
  // The image's width and height must be set before the call, and pixels must hold channels + 1
  // bytes for each pixel they imply.
  size_t count = static_cast<size_t>(image->width) * image->height;
  image->colour.resize(count * channels);
  image->alpha.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // With 3 channels, pixel 2 is read from bytes 8 to 10 into colour bytes 6 to 8, and its alpha
    // from byte 11.
    memcpy(&image->colour[i * channels], &pixels[i * (channels + 1)], channels);
    image->alpha[i] = pixels[i * (channels + 1) + channels];
  }
}

}  // namespace

Image ReadWithWic(const std::wstring& path) {
  ComPtr<IWICImagingFactory> factory;
  CreateWicFactory(&factory);
  ComPtr<IWICBitmapDecoder> decoder;
  HRESULT hr = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand,
                                                  decoder.Out());
  // Tested apart from other failures because it means that no installed decoder recognised the
  // file, not that one rejected it.
  if (hr == WINCODEC_ERR_COMPONENTNOTFOUND)
    Fail(L"cannot read " + path + L": not an image file of a known type "
         L"(PNG, JPEG, TIFF, BMP, GIF or ICO)");
  if (FAILED(hr))
    Fail(L"cannot read " + path + L": the system's decoder refuses it: " + WicFailureText(hr));
  ComPtr<IWICBitmapFrameDecode> frame;
  hr = decoder->GetFrame(0, frame.Out());
  if (FAILED(hr))
    Fail(L"cannot read " + path + L": the system's decoder finds no image in it: " +
         WicFailureText(hr));

  Reader reader{path, factory.Get(), frame.Get(), 0, 0};
  hr = frame->GetSize(&reader.width, &reader.height);
  if (FAILED(hr)) reader.Unreadable(WicFailureText(hr));
  CheckImageSize(path, reader.width, reader.height, 4);
  WICPixelFormatGUID format;
  hr = frame->GetPixelFormat(&format);
  if (FAILED(hr)) reader.Unreadable(WicFailureText(hr));

  Image image;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  size_t count = reader.Count();

  if (SameFormat(format, GUID_WICPixelFormat8bppGray)) {
    image.kind = ImageKind::Grey;
    image.colour = reader.Pixels(frame.Get(), 1);
  } else if (IsGreyFormat(format)) {
    image.kind = ImageKind::Grey;
    image.colour = reader.Greys(format, nullptr);
  } else if (SameFormat(format, GUID_WICPixelFormat32bppCMYK)) {
    image.kind = ImageKind::Cmyk;
    image.colour = reader.Pixels(frame.Get(), 4);
  } else if (SameFormat(format, GUID_WICPixelFormat40bppCMYKAlpha)) {
    image.kind = ImageKind::Cmyk;
    SplitAlpha(reader.Pixels(frame.Get(), 5), 4, &image);
  } else if (SameFormat(format, GUID_WICPixelFormat64bppCMYK) ||
             SameFormat(format, GUID_WICPixelFormat80bppCMYKAlpha)) {
    bool alpha = SameFormat(format, GUID_WICPixelFormat80bppCMYKAlpha);
    int samples = alpha ? 5 : 4;
    // Each sample takes two bytes, so sample i starts at byte i * 2; a pixel with alpha shrinks
    // from 10 bytes to 5.
    std::vector<uint8_t> wide = reader.Pixels(frame.Get(), samples * 2);
    std::vector<uint8_t> narrow(count * samples);
    for (size_t i = 0; i < narrow.size(); ++i) narrow[i] = Narrow(&wide[i * 2]);
    image.kind = ImageKind::Cmyk;
    if (alpha)
      SplitAlpha(narrow, 4, &image);
    else
      image.colour = std::move(narrow);
  } else {
    bool alpha = FormatHasAlpha(factory.Get(), format);
    if (IsIndexedFormat(format)) {
      PaletteFacts palette = ReadPalette(factory.Get(), frame.Get());
      // For indexed pixels transparency lives in the palette entries, so the palette's answer
      // replaces the format's.
      alpha = palette.alpha;
      // Greys returns no alpha, so a grey palette with transparency goes on to the colour route
      // below.
      if (palette.grey && !alpha) {
        image.kind = ImageKind::Grey;
        image.colour = reader.Greys(format, &palette.colours);
        return image;
      }
    }
    image.kind = ImageKind::Rgb;
    if (alpha) {
      SplitAlpha(reader.Converted(format, GUID_WICPixelFormat32bppBGRA, 4), 3, &image);
    } else {
      // Through BGRA, then packed to BGR in place.
      std::vector<uint8_t> pixels = reader.Converted(format, GUID_WICPixelFormat32bppBGRA, 4);
      // Going forward is what makes this work in place: the target i * 3 never passes the source i
      // * 4, so unread pixels stay intact. Pixel 1 moves bytes 4 to 6 onto 3 to 5, an overlap that
      // memcpy does not allow.
      for (size_t i = 0; i < count; ++i) memmove(&pixels[i * 3], &pixels[i * 4], 3);
      // The last quarter now holds leftovers; cutting it leaves exactly three bytes a pixel.
      pixels.resize(count * 3);
      pixels.shrink_to_fit();
      image.colour = std::move(pixels);
    }
  }
  return image;
}
