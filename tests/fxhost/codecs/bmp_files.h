// tests/fxhost/codecs/bmp_files.h
// BMP files written byte by byte for the reader's tests: every header kind, palettes of
// either entry size, bit masks, and pixel rows packed and padded as the format stores
// them, with the fields a damaged file gets wrong settable on their own.
#ifndef POSTER_TESTS_BMP_FILES_H
#define POSTER_TESTS_BMP_FILES_H

#include <stdint.h>

#include <string>
#include <vector>

// Compression codes of the format.
enum : uint32_t {
  kBmpRgb = 0,
  kBmpRle8 = 1,
  kBmpRle4 = 2,
  kBmpBitFields = 3,
  kBmpJpeg = 4,
  kBmpAlphaBitFields = 6
};

struct BmpFile {
  // 12 (core), 16 and 64 (OS/2 2.x), 40, 52, 56, 108 (V4), 124 (V5).
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down
  int bits = 8;
  uint32_t compression = kBmpRgb;
  // Red, green, blue, alpha: inside headers of 52 bytes and more, after a 40-byte one
  // for bit-field compressions (three masks, four for alpha bit fields).
  uint32_t masks[4] = {};
  std::vector<uint32_t> palette;  // 0xRRGGBB; three bytes each in a core file
  uint32_t coloursUsed = 0;       // 0: the palette's size
  int32_t xPerMetre = 0, yPerMetre = 0;
  std::vector<uint8_t> icc;  // embedded after the pixels (V5 only)
  std::string pixels;        // as stored
  int32_t offsetShift = 0;   // added to the true pixel offset
};

std::string EncodeBmp(const BmpFile& file);

// Rows of values (palette indexes, 16/32-bit words, 0xRRGGBB for 24 bits) given top
// row first, packed at bits per pixel (below 8: first pixel in the high bits), each
// row padded to 4 bytes, stored bottom-up unless topDown.
std::string PackRows(const std::vector<uint32_t>& values, int width, int bits, bool topDown);

#endif
