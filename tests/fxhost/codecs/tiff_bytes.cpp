// tests/fxhost/codecs/tiff_bytes.cpp
#include "tests/fxhost/codecs/tiff_bytes.h"

#include <algorithm>

#include <zlib.h>

namespace {

// Appends the low bytes of v, lowest first. At most 4 bytes make sense, as the shift must stay
// below 32.
void Put(std::string* b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b->push_back(static_cast<char>(v >> (8 * i)));
}

void PutAt(std::string* b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) (*b)[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

uint32_t TiffBytes::AddData(const std::string& bytes) {
  // The data follows the 8-byte header directly, so an offset stays right whatever is added later.
  // The padding below keeps blocks, and the first directory, at even offsets.
  uint32_t at = static_cast<uint32_t>(8 + data_.size());
  data_ += bytes;
  if (data_.size() % 2) data_.push_back('\0');
  return at;
}

void TiffBytes::AddDirectory(std::vector<TiffEntry> entries) {
  // TIFF wants the entries of a directory in ascending order of tag.
  std::sort(entries.begin(), entries.end(),
            [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
  directories_.push_back(entries);
}

std::string TiffBytes::Bytes() const {
  std::string b = "II";
  Put(&b, 42, 2);
  Put(&b, static_cast<uint32_t>(8 + data_.size()), 4);
  b += data_;
  for (size_t d = 0; d < directories_.size(); ++d) {
    const std::vector<TiffEntry>& entries = directories_[d];
    const size_t start = b.size();
    Put(&b, static_cast<uint32_t>(entries.size()), 2);
    std::string values;
    // Values too long for their entry go after the directory: 2 bytes of count, 12 per entry, 4
    // for the link. Nine entries at offset 72 put them at 72 + 2 + 108 + 4 = 186.
    const size_t valuesAt = start + 2 + entries.size() * 12 + 4;
    for (const TiffEntry& e : entries) {
      const int size = e.type == 3 ? 2 : 4;
      Put(&b, e.tag, 2);
      Put(&b, e.type, 2);
      if (e.byteCount) {
        Put(&b, e.byteCount, 4);
        Put(&b, e.values.at(0), 4);
        continue;
      }
      Put(&b, static_cast<uint32_t>(e.values.size()), 4);
      // Up to 4 bytes sit in the entry itself, padded with zeros at the end: two SHORTs fit, three
      // go to the values area.
      if (e.values.size() * size <= 4) {
        std::string inline4;
        for (uint32_t v : e.values) Put(&inline4, v, size);
        inline4.resize(4, '\0');
        b += inline4;
      } else {
        Put(&b, static_cast<uint32_t>(valuesAt + values.size()), 4);
        for (uint32_t v : e.values) Put(&values, v, size);
      }
    }
    const size_t next = b.size();
    Put(&b, 0, 4);
    b += values;
    if (b.size() % 2) b.push_back('\0');
    // The link was written as 0 and is filled in once the next directory's offset is known; in the
    // last directory the 0 stays and ends the chain.
    if (d + 1 < directories_.size()) PutAt(&b, next, static_cast<uint32_t>(b.size()), 4);
  }
  return b;
}

std::string Deflated(const std::string& bytes) {
  // Room for the worst case; compress2 then sets size to the length really used, and the string is
  // cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}
