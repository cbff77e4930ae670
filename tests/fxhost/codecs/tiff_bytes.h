// tests/fxhost/codecs/tiff_bytes.h
// TIFF files built byte by byte, for layouts libtiff would not write (thousands of
// planes or pages sharing one strip or one tag's data, old-style JPEG) or would make large: a classic
// little-endian file of data blocks followed by a chain of directories.
#ifndef POSTER_TESTS_TIFF_BYTES_H
#define POSTER_TESTS_TIFF_BYTES_H

#include <stdint.h>

#include <string>
#include <vector>

struct TiffEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT or 4 LONG; 1 BYTE or 7 UNDEFINED with byteCount
  std::vector<uint32_t> values;  // for bytes: their offset, as AddData gave it
  uint32_t byteCount = 0;        // bytes of data placed before, which entries may share
};

class TiffBytes {
 public:
  // Places bytes in the file (before every directory) and gives their offset.
  uint32_t AddData(const std::string& bytes);
  // Appends a directory to the chain; entries in any order.
  void AddDirectory(std::vector<TiffEntry> entries);
  std::string Bytes() const;

 private:
  std::string data_;
  std::vector<std::vector<TiffEntry>> directories_;
};

// The zlib stream of bytes (for Deflate-compressed strips and tiles).
std::string Deflated(const std::string& bytes);

#endif
