// host/fxhost/image/pixel_rows.h
// Row conversions shared by the image readers and writers: samples narrowed to 8
// bits, colour and alpha split apart and joined, associated alpha undone.
#ifndef POSTER_FXHOST_PIXEL_ROWS_H
#define POSTER_FXHOST_PIXEL_ROWS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// A 16-bit sample to 8 bits, rounded: (v * 255 + 32767) / 65535.
inline uint8_t Narrow16(uint32_t v) { return static_cast<uint8_t>((v * 255u + 32767u) / 65535u); }
// A sample of bits (1..32) bits, unsigned, to 8 bits, rounded to the nearest value.
uint8_t NarrowSample(uint32_t v, int bits);
// A floating-point sample over [low, high] to 8 bits, clamped and rounded.
uint8_t NarrowFloat(double v, double low, double high);

// Pixels of channels + 1 bytes (alpha last) into packed colour and alpha.
void SplitAlphaRow(const uint8_t* pixels, int channels, size_t width, uint8_t* colour,
                   uint8_t* alpha);
// Packed colour and alpha into pixels of channels + 1 bytes.
void JoinAlphaRow(const uint8_t* colour, const uint8_t* alpha, int channels, size_t width,
                  uint8_t* pixels);
// Colour premultiplied by alpha back to straight colour, each result clamped to 255;
// a fully transparent pixel keeps colour 0.
void UnpremultiplyRow(uint8_t* colour, const uint8_t* alpha, int channels, size_t width);
// Swaps the first and third byte of each three-byte pixel (RGB and BGR).
void SwapRedBlueRow(uint8_t* pixels, size_t width);

// The most pixel bytes (alpha included) an image may hold, all the frames of an
// animation together: beyond this the image and the effect's two frames would not fit
// a 32-bit process.
const unsigned long long kMaxPixelBytes = 0x18000000ull;  // 384 MiB

// Fails with a message naming path when width x height pixels of bytesPerPixel bytes
// (alpha included) are more than the tool can hold.
void CheckImageSize(const std::wstring& path, uint32_t width, uint32_t height,
                    int bytesPerPixel);
// Fails with a message naming path when bytes of pixels, all the frames of an animation
// together, are more than the tool can hold.
void CheckPixelTotal(const std::wstring& path, unsigned long long bytes);
// A library's message (ASCII) as a wide string.
std::wstring Widen(const char* text);

#endif
