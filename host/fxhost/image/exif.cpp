// host/fxhost/image/exif.cpp
#include "host/fxhost/image/exif.h"

namespace {

struct ExifBytes {
  const std::vector<uint8_t>& bytes;
  bool little;

  bool Has(size_t offset, size_t size) const {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  }
  uint32_t U16(size_t at) const {
    return little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  }
  uint32_t U32(size_t at) const {
    return little ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
  }
};

}  // namespace

int ExifOrientation(const std::vector<uint8_t>& exif) {
  if (exif.size() < 8) return 0;
  bool little = exif[0] == 'I' && exif[1] == 'I';
  if (!little && !(exif[0] == 'M' && exif[1] == 'M')) return 0;
  ExifBytes b{exif, little};
  if (b.U16(2) != 42) return 0;
  size_t ifd = b.U32(4);
  if (!b.Has(ifd, 2)) return 0;
  size_t count = b.U16(ifd);
  for (size_t i = 0; i < count; ++i) {
    size_t entry = ifd + 2 + i * 12;
    if (!b.Has(entry, 12)) return 0;
    if (b.U16(entry) != 0x0112) continue;
    if (b.U16(entry + 2) != 3 || b.U32(entry + 4) != 1) return 0;  // one SHORT
    uint32_t value = b.U16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

std::vector<uint8_t> ExifWithOrientation(int orientation) {
  // "II", 42, IFD0 at 8; one entry: tag 0x0112, SHORT, count 1, value; no next IFD.
  std::vector<uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                               1,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,    0};
  exif[18] = static_cast<uint8_t>(orientation);
  return exif;
}
