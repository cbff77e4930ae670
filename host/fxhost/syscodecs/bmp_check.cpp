// host/fxhost/syscodecs/bmp_check.cpp
#include "host/fxhost/syscodecs/bmp_check.h"

#include <cstdint>

#include "host/fxhost/codecs/input_file.h"
#include "host/fxhost/common/error.h"

namespace {

// Screens run-length encoded BMPs before the system's decoder sees them and fails on those it
// would draw wrongly. The check reads the first 54 bytes, lets everything but RLE bitmaps pass,
// then walks the whole run stream without decoding a colour, tracking only the column and row. U32
// joins four bytes, low byte first; the caller must have made sure that they exist.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

}  // namespace

// A row counts as covered once x reaches width, so the walk needs run lengths only, never pixel
// values. Rows are counted in stored order, and height must not be negative.
std::wstring RleSkipReason(const std::string& data, int compression, long width, long height) {
  const std::wstring skip = L"its runs skip pixels, which the system's decoder fills with stale colours";
  long x = 0, y = 0;
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<uint8_t>(data[k]); };
  while (y < height) {
    if (i + 2 > data.size()) return L"its run-length data ends before the last row";
    unsigned count = at(i), value = at(i + 1);
    i += 2;
    if (count > 0) {
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      // With width 10, runs of 4 and 5 leave x at 9, so the last pixel would never be written.
      if (x < width) return skip;
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      // Ending early is fine only on the last row and with that row full; a missing end-of-line
      // marker there does no harm.
      if (y < height - 1 || (y == height - 1 && x < width)) return skip;
      return L"";
    } else if (value == 2) {  // delta
      if (i + 2 > data.size()) return L"its run-length data ends inside a move";
      // A move of 0, 0 skips nothing and is let through.
      if (at(i) || at(i + 1)) return skip;
      i += 2;
    } else {  // absolute run of value pixels, padded to a whole word
      size_t bytes = compression == 1 ? value : (value + 1) / 2;
      // Five 4-bit pixels take 3 bytes, padded to 4. If this steps past the end of the data, the
      // size test at the top of the loop catches it.
      i += (bytes + 1) & ~static_cast<size_t>(1);
      x += value;
    }
  }
  return L"";
}

void CheckBmpDecodable(const std::wstring& path) {
  std::string head = FileStart(path, 54);
  if (head.size() < 54 || head[0] != 'B' || head[1] != 'M') return;
  uint32_t offset = U32(head, 10);
  uint32_t infoSize = U32(head, 14);
  if (infoSize < 40) return;  // the old core header has no compression
  long width = static_cast<int32_t>(U32(head, 18));
  long height = static_cast<int32_t>(U32(head, 22));
  uint32_t compression = U32(head, 30);
  if (compression != 1 && compression != 2) return;
  if (height < 0)
    Fail(L"unsupported image " + path + L": a run-length encoded BMP stored top-down "
         L"(the format allows only bottom-up for RLE)");
  std::string all = FileStart(path, 0x7FFFFFFF);
  if (offset >= all.size())
    Fail(L"cannot read " + path + L": damaged BMP data (the pixels start past the end of the file)");
  std::wstring reason = RleSkipReason(all.substr(offset), static_cast<int>(compression), width, height);
  if (!reason.empty()) Fail(L"unsupported image " + path + L": a run-length encoded BMP whose " + reason);
}
