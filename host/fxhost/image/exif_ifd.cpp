// host/fxhost/image/exif_ifd.cpp
#include "host/fxhost/image/exif_ifd.h"

#include <algorithm>
#include <cstring>

#include "host/fxhost/image/metadata_bound.h"

namespace {

const uint16_t kExifPointer = 0x8769;
const size_t kMaxEntries = 1000;
const uint32_t kMaxValueBytes = 1 << 20;

// Bytes of one value of a TIFF field type, and the size of its parts for byte order
// (a rational is two longs); 0 for an unknown type.
size_t TypeSize(uint16_t type, size_t* part) {
  switch (type) {
    case 1: case 2: case 6: case 7: *part = 1; return 1;   // BYTE ASCII SBYTE UNDEFINED
    case 3: case 8: *part = 2; return 2;                    // SHORT SSHORT
    case 4: case 9: case 11: case 13: *part = 4; return 4;  // LONG SLONG FLOAT IFD
    case 5: case 10: *part = 4; return 8;                   // RATIONAL SRATIONAL
    case 12: *part = 8; return 8;                           // DOUBLE
    default: *part = 0; return 0;
  }
}

uint32_t Get(const uint8_t* p, size_t size, bool little) {
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= static_cast<uint32_t>(little ? p[i] : p[size - 1 - i]) << (8 * i);
  return v;
}

void Put(std::vector<uint8_t>* b, size_t at, uint32_t v, size_t size) {
  for (size_t i = 0; i < size; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A count or offset of an IFD entry: 4 bytes, or 8 in a BigTIFF (beyond 32 bits, a
// value too large for any use here).
uint64_t Field(const uint8_t* p, bool big, bool little) {
  if (!big) return Get(p, 4, little);
  uint32_t low = Get(little ? p : p + 4, 4, little), high = Get(little ? p + 4 : p, 4, little);
  return high ? ~0ull : low;
}

bool IsPointer(uint16_t tag) {
  return tag == kExifPointer || tag == 0x8825 || tag == 0xA005;  // Exif, GPS, interoperability
}

}  // namespace

std::vector<ExifEntry> ReadIfdEntries(const ReadAt& read, bool little, uint64_t offset,
                                      bool big, size_t* leftOut) {
  // Classic: a 2-byte count, entries of tag, type, 4-byte count and 4-byte value or
  // offset. BigTIFF: an 8-byte count, entries of tag, type, 8-byte count and 8-byte
  // value or offset.
  const size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, field = big ? 8 : 4;
  std::vector<ExifEntry> entries;
  if (leftOut) *leftOut = 0;
  uint8_t head[8];
  if (!read(offset, countBytes, head)) return entries;
  uint64_t count = big ? Field(head, true, little) : Get(head, 2, little);
  if (count > kMaxEntries) return entries;
  std::vector<uint8_t> table(static_cast<size_t>(count) * entryBytes);
  if (count && !read(offset + countBytes, table.size(), table.data())) return entries;
  // The values copied out are bounded as the metadata of an output is
  // (metadata_bound.h), against the furthest byte the IFD reaches in the file: a size
  // the file has at least. Entries that share one value count every time.
  uint64_t reach = offset + countBytes + table.size();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &table[i * entryBytes];
    size_t part = 0;
    size_t size = TypeSize(static_cast<uint16_t>(Get(e + 2, 2, little)), &part);
    uint64_t n = Field(e + 4, big, little);
    if (size == 0 || n > kMaxValueBytes / size || size * n <= field) continue;
    uint64_t end = Field(e + 4 + field, big, little);
    if (end > UINT64_MAX - size * n) continue;
    end += size * n;
    uint8_t last;
    if (end > reach && read(end - 1, 1, &last)) reach = end;
  }
  uint64_t budget = MetadataLimitFor(reach);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &table[i * entryBytes];
    ExifEntry entry;
    entry.tag = static_cast<uint16_t>(Get(e, 2, little));
    entry.type = static_cast<uint16_t>(Get(e + 2, 2, little));
    uint64_t valueCount = Field(e + 4, big, little);
    if (valueCount > kMaxValueBytes) continue;
    entry.count = static_cast<uint32_t>(valueCount);
    size_t part = 0;
    size_t size = TypeSize(entry.type, &part);
    if (size == 0 || IsPointer(entry.tag) || entry.count > kMaxValueBytes / size) continue;
    size_t bytes = size * entry.count;
    if (bytes + entryBytes > budget) {
      if (leftOut) ++*leftOut;
      continue;
    }
    entry.value.resize(bytes);
    const uint8_t* value = e + 4 + field;
    if (bytes <= field) {
      std::copy(value, value + bytes, entry.value.begin());
    } else if (!read(Field(value, big, little), bytes, entry.value.data())) {
      continue;
    }
    budget -= bytes + entryBytes;
    if (!little)  // to little-endian, part by part
      for (size_t at = 0; part > 1 && at + part <= bytes; at += part)
        std::reverse(entry.value.begin() + at, entry.value.begin() + at + part);
    entries.push_back(entry);
  }
  return entries;
}

std::vector<ExifEntry> ExifIfdOfBlock(const std::vector<uint8_t>& exif, size_t* leftOut) {
  if (leftOut) *leftOut = 0;
  if (exif.size() < 8) return {};
  bool little = exif[0] == 'I';
  if (!little && exif[0] != 'M') return {};
  ReadAt read = [&exif](uint64_t offset, size_t size, uint8_t* out) {
    if (offset > exif.size() || size > exif.size() - offset) return false;
    memcpy(out, exif.data() + offset, size);
    return true;
  };
  uint32_t ifd0 = Get(&exif[4], 4, little);
  // IFD0's pointer entry is read here: ReadIfdEntries leaves pointers out.
  uint8_t two[2];
  if (!read(ifd0, 2, two)) return {};
  size_t count = Get(two, 2, little);
  for (size_t i = 0; i < count && i < kMaxEntries; ++i) {
    uint8_t e[12];
    if (!read(ifd0 + 2 + i * 12, 12, e)) return {};
    if (Get(e, 2, little) == kExifPointer) return ReadIfdEntries(read, little, Get(e + 8, 4, little), false, leftOut);
  }
  return {};
}

std::vector<uint8_t> IfdBytes(const std::vector<ExifEntry>& entries, uint32_t offset) {
  std::vector<ExifEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
  size_t tableBytes = 2 + sorted.size() * 12 + 4;
  std::vector<uint8_t> b(tableBytes, 0);
  Put(&b, 0, static_cast<uint32_t>(sorted.size()), 2);
  for (size_t i = 0; i < sorted.size(); ++i) {
    const ExifEntry& e = sorted[i];
    size_t at = 2 + i * 12;
    Put(&b, at, e.tag, 2);
    Put(&b, at + 2, e.type, 2);
    Put(&b, at + 4, e.count, 4);
    if (e.value.size() <= 4) {
      std::copy(e.value.begin(), e.value.end(), b.begin() + at + 8);
    } else {
      if (b.size() % 2) b.push_back(0);  // values start on a word boundary
      Put(&b, at + 8, offset + static_cast<uint32_t>(b.size()), 4);
      b.insert(b.end(), e.value.begin(), e.value.end());
    }
  }
  return b;
}

std::vector<uint8_t> ExifBlockOf(const std::vector<ExifEntry>& entries, int orientation) {
  const bool oriented = orientation >= 1 && orientation <= 8;
  const size_t count = (oriented ? 1 : 0) + (entries.empty() ? 0 : 1);
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  size_t ifd0 = b.size();
  b.resize(ifd0 + 2 + count * 12 + 4, 0);
  Put(&b, ifd0, static_cast<uint32_t>(count), 2);
  size_t at = ifd0 + 2;
  if (oriented) {
    Put(&b, at, 0x0112, 2);
    Put(&b, at + 2, 3, 2);
    Put(&b, at + 4, 1, 4);
    Put(&b, at + 8, static_cast<uint32_t>(orientation), 2);
    at += 12;
  }
  if (!entries.empty()) {
    uint32_t exifAt = static_cast<uint32_t>(b.size());
    Put(&b, at, kExifPointer, 2);
    Put(&b, at + 2, 4, 2);
    Put(&b, at + 4, 1, 4);
    Put(&b, at + 8, exifAt, 4);
    std::vector<uint8_t> ifd = IfdBytes(entries, exifAt);
    b.insert(b.end(), ifd.begin(), ifd.end());
  }
  return b;
}
