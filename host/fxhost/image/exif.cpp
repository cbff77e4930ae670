// host/fxhost/image/exif.cpp
#include "host/fxhost/image/exif.h"

namespace {

// Reads two facts from IFD0 of an Exif block and builds a minimal block for the first of them.
// ByteOrder settles the endianness, ExifBytes wraps the caller's bytes by reference, and Ifd0Entry
// finds a tag's entry, whose type and count are checked before its value is used. U16 and U32 do
// no range check, so a size test or Has must come before them.
struct ExifBytes {
  const std::vector<uint8_t>& bytes;
  bool little;

  bool Has(size_t offset, size_t size) const {
    // Written as a subtraction because offset + size could wrap round for a huge offset taken from
    // the block.
    return offset <= bytes.size() && size <= bytes.size() - offset;
  }
  uint32_t U16(size_t at) const {
    return little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  }
  uint32_t U32(size_t at) const {
    return little ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
  }
};

// The offset of IFD0's entry for tag in the block, 0 when it has none or cannot be read.
size_t Ifd0Entry(const ExifBytes& b, uint32_t tag) {
  // The header takes 8 bytes. Returning 0 for failure is unambiguous, since an entry starts at
  // least 2 bytes after its IFD's offset.
  if (b.bytes.size() < 8) return 0;
  if (b.U16(2) != 42) return 0;
  size_t ifd = b.U32(4);
  if (!b.Has(ifd, 2)) return 0;
  size_t count = b.U16(ifd);
  for (size_t i = 0; i < count; ++i) {
    size_t entry = ifd + 2 + i * 12;
    // In a table cut short, entries before the cut are still found.
    if (!b.Has(entry, 12)) return 0;
    if (b.U16(entry) == tag) return entry;
  }
  return 0;
}

bool ByteOrder(const std::vector<uint8_t>& exif, bool* little) {
  if (exif.size() < 8) return false;
  *little = exif[0] == 'I' && exif[1] == 'I';
  return *little || (exif[0] == 'M' && exif[1] == 'M');
}

// One positive RATIONAL at entry; 0 when it is not one.
double Rational(const ExifBytes& b, size_t entry) {
  // Type 5 is RATIONAL. Its 8 bytes do not fit the entry's 4-byte value field, which therefore
  // holds an offset from the start of the block.
  if (!entry || b.U16(entry + 2) != 5 || b.U32(entry + 4) != 1) return 0;
  size_t at = b.U32(entry + 8);
  if (!b.Has(at, 8)) return 0;
  uint32_t numerator = b.U32(at), denominator = b.U32(at + 4);
  return numerator && denominator ? static_cast<double>(numerator) / denominator : 0;
}

}  // namespace

int ExifOrientation(const std::vector<uint8_t>& exif) {
  bool little = false;
  if (!ByteOrder(exif, &little)) return 0;
  ExifBytes b{exif, little};
  size_t entry = Ifd0Entry(b, 0x0112);
  if (!entry) return 0;
  if (b.U16(entry + 2) != 3 || b.U32(entry + 4) != 1) return 0;  // one SHORT
  // A SHORT sits in the first two bytes of the value field in either byte order, so U16 reads it
  // directly.
  uint32_t value = b.U16(entry + 8);
  return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
}

bool ExifResolution(const std::vector<uint8_t>& exif, double* x, double* y, ResolutionUnit* unit) {
  bool little = false;
  if (!ByteOrder(exif, &little)) return false;
  ExifBytes b{exif, little};
  double xr = Rational(b, Ifd0Entry(b, 0x011A)), yr = Rational(b, Ifd0Entry(b, 0x011B));
  // Both axes are required, and the outputs are written only once everything has passed.
  if (!(xr > 0) || !(yr > 0)) return false;
  uint32_t code = 2;  // inch, TIFF's default
  size_t entry = Ifd0Entry(b, 0x0128);
  // A unit entry of the wrong type or count is ignored and leaves inches, but a well-formed one
  // outside 1..3 rejects the whole resolution.
  if (entry && b.U16(entry + 2) == 3 && b.U32(entry + 4) == 1) code = b.U16(entry + 8);
  if (code < 1 || code > 3) return false;
  *x = xr;
  *y = yr;
  *unit = code == 1 ? ResolutionUnit::None : code == 2 ? ResolutionUnit::Inch
                                                      : ResolutionUnit::Centimetre;
  return true;
}

std::vector<uint8_t> ExifWithOrientation(int orientation) {
  // "II", 42, IFD0 at 8; one entry: tag 0x0112, SHORT, count 1, value; no next IFD.
  std::vector<uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                               1,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,    0};
  // Byte 18 is the value's low byte: 8 of header, 2 of entry count, 8 of tag, type and count.
  exif[18] = static_cast<uint8_t>(orientation);
  return exif;
}
