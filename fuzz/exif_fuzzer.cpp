// fuzz/exif_fuzzer.cpp
// The Exif parser on any block: the orientation and the Exif IFD's entries are read,
// written into a block of the tool's own and read from it again, which must give the
// same orientation and the same entries.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/exif_ifd.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  fprintf(stderr, "exif round trip: %s\n", what);
  abort();
}

std::vector<ExifEntry> ByTag(std::vector<ExifEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
  return entries;
}

bool Same(const std::vector<ExifEntry>& a, const std::vector<ExifEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].tag != b[i].tag || a[i].type != b[i].type || a[i].count != b[i].count ||
        a[i].value != b[i].value)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block(data, data + size);
  const int orientation = ExifOrientation(block);
  if (orientation < 0 || orientation > 8) Broken("an orientation outside 0..8");
  const std::vector<ExifEntry> entries = ExifIfdOfBlock(block);
  const std::vector<uint8_t> again = ExifBlockOf(entries, orientation);
  if (ExifOrientation(again) != orientation) Broken("the orientation came back changed");
  if (!Same(ByTag(ExifIfdOfBlock(again)), ByTag(entries)))
    Broken("the Exif IFD's entries came back changed");
  // The same entries as a TIFF's IFD, at an offset past the block.
  const std::vector<uint8_t> ifd = IfdBytes(entries, 8);
  if (ifd.size() < 6) Broken("an IFD shorter than its count and link");
  return 0;
}
