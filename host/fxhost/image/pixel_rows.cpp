// host/fxhost/image/pixel_rows.cpp
#include "host/fxhost/image/pixel_rows.h"

#include <cstring>

#include "host/fxhost/common/error.h"

// Narrows samples to 8 bits, rearranges colour and alpha a row at a time, and rejects images too
// large to hold. The row loops work in buffers the caller has sized, and no state is kept between
// calls. The size checks report through Fail, while the sample conversions clamp out-of-range
// input instead.
uint8_t NarrowSample(uint32_t v, int bits) {
  if (bits >= 32) return static_cast<uint8_t>((v * 255ull + 0x7FFFFFFFull) / 0xFFFFFFFFull);
  uint64_t top = (1ull << bits) - 1;
  if (v > top) v = static_cast<uint32_t>(top);
  // Adding half of top rounds to the nearest value: a 4-bit 7 gives (1785 + 7) / 15 = 119.
  return static_cast<uint8_t>((v * 255ull + top / 2) / top);
}

uint8_t NarrowFloat(double v, double low, double high) {
  // Catches an empty range and NaN bounds before the division.
  if (!(high > low)) return 0;
  double scaled = (v - low) / (high - low) * 255.0 + 0.5;
  if (!(scaled > 0.0)) return 0;  // NaN too
  // Clamped before the cast, which is undefined for a double out of range.
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

void SplitAlphaRow(const uint8_t* pixels, int channels, size_t width, uint8_t* colour,
                   uint8_t* alpha) {
  const int step = channels + 1;
  for (size_t x = 0; x < width; ++x, pixels += step, colour += channels) {
    for (int c = 0; c < channels; ++c) colour[c] = pixels[c];
    alpha[x] = pixels[channels];
  }
}

void JoinAlphaRow(const uint8_t* colour, const uint8_t* alpha, int channels, size_t width,
                  uint8_t* pixels) {
  const int step = channels + 1;
  for (size_t x = 0; x < width; ++x, pixels += step, colour += channels) {
    for (int c = 0; c < channels; ++c) pixels[c] = colour[c];
    pixels[channels] = alpha[x];
  }
}

void UnpremultiplyRow(uint8_t* colour, const uint8_t* alpha, int channels, size_t width) {
  for (size_t x = 0; x < width; ++x, colour += channels) {
    unsigned a = alpha[x];
    if (a == 255) continue;
    for (int c = 0; c < channels; ++c) {
      // Rounded division: colour 64 under alpha 128 gives 16384 / 128 = 128. Colour above its
      // alpha would pass 255, hence the clamp below.
      unsigned v = a ? (colour[c] * 255u + a / 2) / a : 0;
      colour[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void SwapRedBlueRow(uint8_t* pixels, size_t width) {
  for (size_t x = 0; x < width; ++x, pixels += 3) {
    uint8_t t = pixels[0];
    pixels[0] = pixels[2];
    pixels[2] = t;
  }
}

void CheckImageSize(const std::wstring& path, uint32_t width, uint32_t height,
                    int bytesPerPixel) {
  if (width == 0 || height == 0)
    Fail(L"cannot read " + path + L": the image is empty (" + std::to_wstring(width) +
         L" x " + std::to_wstring(height) + L" pixels)");
  unsigned long long bytes = static_cast<unsigned long long>(width) * height * bytesPerPixel;
  // The side limits also catch sizes whose 64-bit product could wrap, and keep a row of 16-byte
  // pixels within a signed 32-bit count.
  if (width > 0x7FFFFFFF / 16 || height > 0x7FFFFFFF / 16 || bytes > kMaxPixelBytes)
    Fail(L"unsupported image " + path + L": " + std::to_wstring(width) + L" x " +
         std::to_wstring(height) + L" pixels (" + std::to_wstring(bytes >> 20) +
         L" MiB of pixels) is too large; this tool holds at most " +
         std::to_wstring(kMaxPixelBytes >> 20) + L" MiB");
}

void CheckPixelTotal(const std::wstring& path, unsigned long long bytes) {
  if (bytes > kMaxPixelBytes)
    Fail(L"unsupported image " + path + L": its frames hold " + std::to_wstring(bytes >> 20) +
         L" MiB of pixels together; this tool holds at most " +
         std::to_wstring(kMaxPixelBytes >> 20) + L" MiB");
}

std::wstring Widen(const char* text) {
  std::wstring wide;
  // Goes through unsigned char so that a byte of 0x80 or more is not sign-extended; null gives an
  // empty string.
  for (const char* p = text; p && *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'.' || wide.back() == L' '))
    wide.pop_back();
  return wide;
}
