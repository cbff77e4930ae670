// tests/fxhost/codecs/bmp_files.cpp
#include "tests/fxhost/codecs/bmp_files.h"

namespace {

// Stores the low bytes of v, lowest byte first, over what s already holds; s must reach at +
// bytes, since nothing here grows it.
void Put(std::string* s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

// Joins file header, info header, loose masks, palette, pixels and profile in that order. Fields
// are written as given, unchecked, so a test can encode a file that contradicts itself.
std::string EncodeBmp(const BmpFile& f) {
  const bool core = f.headerSize == 12;
  // At least 124 bytes, so the fixed positions below exist even for a short header; the resize
  // then cuts it to headerSize. A 16-byte header keeps just size, width, height, planes and bits.
  std::string header(f.headerSize > 124 ? f.headerSize : 124, '\0');
  Put(&header, 0, f.headerSize, 4);
  if (core) {
    Put(&header, 4, static_cast<uint32_t>(f.width), 2);
    Put(&header, 6, static_cast<uint32_t>(f.height), 2);
    Put(&header, 8, 1, 2);
    Put(&header, 10, static_cast<uint32_t>(f.bits), 2);
  } else {
    Put(&header, 4, static_cast<uint32_t>(f.width), 4);
    Put(&header, 8, static_cast<uint32_t>(f.height), 4);
    Put(&header, 12, 1, 2);
    Put(&header, 14, static_cast<uint32_t>(f.bits), 2);
    Put(&header, 16, f.compression, 4);
    Put(&header, 20, static_cast<uint32_t>(f.pixels.size()), 4);
    Put(&header, 24, static_cast<uint32_t>(f.xPerMetre), 4);
    Put(&header, 28, static_cast<uint32_t>(f.yPerMetre), 4);
    Put(&header, 32, f.coloursUsed, 4);
    if (f.headerSize != 64)
      for (int i = 0; i < 4; ++i) Put(&header, 40 + 4 * i, f.masks[i], 4);
    if (f.headerSize >= 108) Put(&header, 56, 0x73524742, 4);  // 'sRGB'
  }
  header.resize(f.headerSize);

  // For a 40-byte header the resize has cut off the masks at byte 40, so they follow it here
  // instead.
  std::string masks;
  if (f.headerSize == 40 && (f.compression == kBmpBitFields || f.compression == kBmpAlphaBitFields)) {
    masks.assign(f.compression == kBmpAlphaBitFields ? 16 : 12, '\0');
    for (size_t i = 0; i < masks.size() / 4; ++i) Put(&masks, 4 * i, f.masks[i], 4);
  }
  std::string palette;
  for (uint32_t c : f.palette) {
    palette += static_cast<char>(c);
    palette += static_cast<char>(c >> 8);
    palette += static_cast<char>(c >> 16);
    if (!core) palette += '\0';
  }
  const uint32_t offset = 14 + f.headerSize + static_cast<uint32_t>(masks.size() + palette.size());
  if (!f.icc.empty()) {
    // The profile follows the pixels; its place counts from the start of the header.
    Put(&header, 108, 4, 4);  // intent: perceptual
    Put(&header, 112, f.headerSize + static_cast<uint32_t>(masks.size() + palette.size() + f.pixels.size()), 4);
    Put(&header, 116, static_cast<uint32_t>(f.icc.size()), 4);
    // Must come after the 'sRGB' written above, which it replaces.
    Put(&header, 56, 0x4D424544, 4);  // 'MBED'
  }
  std::string file = "BM" + std::string(12, '\0');
  const size_t total = offset + f.pixels.size() + f.icc.size();
  Put(&file, 2, static_cast<uint32_t>(total), 4);
  // Only the stored offset moves, not the pixels. A negative shift wraps as unsigned and still
  // subtracts: 118 with -32 gives 86.
  Put(&file, 10, offset + static_cast<uint32_t>(f.offsetShift), 4);
  file += header + masks + palette + f.pixels;
  file.append(f.icc.begin(), f.icc.end());
  return file;
}

std::string PackRows(const std::vector<uint32_t>& values, int width, int bits, bool topDown) {
  // Rounds up to whole 32-bit units: 7 pixels of 4 bits are 28 bits, 59 / 32 = 1, so 4 bytes.
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t height = values.size() / width;
  std::string out(stride * height, '\0');
  for (size_t row = 0; row < height; ++row) {
    const size_t at = (topDown ? row : height - 1 - row) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t v = values[row * width + x];
      if (bits < 8) {
        size_t bit = static_cast<size_t>(x) * bits;
        // At 4 bits, pixel 0 shifts by 4 and pixel 1 by 0. The OR needs the zeroed buffer and
        // values that fit in bits.
        out[at + bit / 8] = static_cast<char>(out[at + bit / 8] | v << (8 - bits - bit % 8));
      } else {
        Put(&out, at + static_cast<size_t>(x) * bits / 8, v, bits / 8);
      }
    }
  }
  return out;
}
