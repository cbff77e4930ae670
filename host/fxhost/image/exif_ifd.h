// host/fxhost/image/exif_ifd.h
// The Exif IFD of a TIFF file and the Exif block of a JPEG or PNG, one into the other:
// the Exif IFD's entries are copied with their values (pointers to further IFDs inside
// it, such as the interoperability IFD, are left out), in the byte order of their
// destination.
#ifndef POSTER_FXHOST_EXIF_IFD_H
#define POSTER_FXHOST_EXIF_IFD_H

#include <stdint.h>

#include <functional>
#include <vector>

struct ExifEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::vector<uint8_t> value;  // count values, little-endian
};

// Reads size bytes at offset of a file into out; false past its end.
typedef std::function<bool(uint64_t offset, size_t size, uint8_t* out)> ReadAt;

// The entries of the IFD at offset in a TIFF-structured file or block; empty when it
// cannot be read. A BigTIFF's IFD (big) has 8-byte counts and 20-byte entries. The
// values copied out stay within the metadata bound (metadata_bound.h) of the bytes the
// IFD reaches; *leftOut (when given) counts the entries left out for it.
std::vector<ExifEntry> ReadIfdEntries(const ReadAt& read, bool little, uint64_t offset,
                                      bool big = false, size_t* leftOut = nullptr);
// The Exif IFD's entries of an Exif block (through IFD0's pointer, tag 0x8769).
std::vector<ExifEntry> ExifIfdOfBlock(const std::vector<uint8_t>& exif,
                                      size_t* leftOut = nullptr);
// A little-endian Exif block: IFD0 with the orientation (when 1..8) and the pointer to
// an Exif IFD holding entries (when there are any).
std::vector<uint8_t> ExifBlockOf(const std::vector<ExifEntry>& entries, int orientation);
// The entries as a little-endian IFD placed at offset (values after it), for a TIFF.
std::vector<uint8_t> IfdBytes(const std::vector<ExifEntry>& entries, uint32_t offset);

#endif
