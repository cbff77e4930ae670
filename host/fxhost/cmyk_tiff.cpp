// host/fxhost/cmyk_tiff.cpp
// A baseline little-endian TIFF of 8-bit separated (CMYK) samples, uncompressed in one
// strip, with an unassociated alpha sample when the image has alpha. The system's TIFF
// encoder cannot store CMYK (it writes BGR instead), hence this writer.
#include <cstring>
#include <vector>

#include "host/fxhost/error.h"
#include "host/fxhost/image_write.h"

namespace {

enum : uint16_t { TIFF_SHORT = 3, TIFF_LONG = 4, TIFF_RATIONAL = 5 };

class TiffBuilder {
 public:
  void U16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  // One directory entry; value is the value itself or the offset of the values.
  void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    U16(tag);
    U16(type);
    U32(count);
    if (type == TIFF_SHORT && count == 1) {
      U16(static_cast<uint16_t>(value));
      U16(0);
    } else {
      U32(value);
    }
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Every write stores all its bytes or the file fails, with the sink's reason.
void Put(ByteSink& sink, const std::wstring& path, const uint8_t* data, size_t size) {
  if (!sink.Write(data, size)) Fail(L"cannot write " + path + L": " + sink.FailureText());
}

}  // namespace

void WriteCmykTiff(ByteSink& sink, const std::wstring& path, const Image& image) {
  const bool alpha = !image.alpha.empty();
  const uint16_t samples = alpha ? 5 : 4;
  const uint16_t entries = alpha ? 15 : 14;
  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  const uint32_t rowBytes = width * samples;

  // Header, directory, then the directory's out-of-line values, then the pixels.
  const uint32_t directory = 8;
  const uint32_t bitsOffset = directory + 2 + entries * 12 + 4;
  const uint32_t xResOffset = bitsOffset + samples * 2;
  const uint32_t yResOffset = xResOffset + 8;
  const uint32_t dataOffset = yResOffset + 8;

  TiffBuilder t;
  t.U16(0x4949);  // "II": little-endian
  t.U16(42);
  t.U32(directory);
  t.U16(entries);
  t.Entry(256, TIFF_LONG, 1, width);                 // ImageWidth
  t.Entry(257, TIFF_LONG, 1, height);                // ImageLength
  t.Entry(258, TIFF_SHORT, samples, bitsOffset);     // BitsPerSample
  t.Entry(259, TIFF_SHORT, 1, 1);                    // Compression: none
  t.Entry(262, TIFF_SHORT, 1, 5);                    // Photometric: separated
  t.Entry(273, TIFF_LONG, 1, dataOffset);            // StripOffsets
  t.Entry(277, TIFF_SHORT, 1, samples);              // SamplesPerPixel
  t.Entry(278, TIFF_LONG, 1, height);                // RowsPerStrip
  t.Entry(279, TIFF_LONG, 1, rowBytes * height);     // StripByteCounts
  t.Entry(282, TIFF_RATIONAL, 1, xResOffset);        // XResolution
  t.Entry(283, TIFF_RATIONAL, 1, yResOffset);        // YResolution
  t.Entry(284, TIFF_SHORT, 1, 1);                    // PlanarConfiguration: chunky
  t.Entry(296, TIFF_SHORT, 1, 2);                    // ResolutionUnit: inch
  t.Entry(332, TIFF_SHORT, 1, 1);                    // InkSet: CMYK
  if (alpha) t.Entry(338, TIFF_SHORT, 1, 2);         // ExtraSamples: unassociated alpha
  t.U32(0);                                          // no further directory
  for (uint16_t s = 0; s < samples; ++s) t.U16(8);
  t.U32(72);
  t.U32(1);
  t.U32(72);
  t.U32(1);
  if (t.Size() != dataOffset) Fail(L"internal error: TIFF directory size");

  Put(sink, path, t.Bytes().data(), t.Size());
  std::vector<uint8_t> row(rowBytes);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* colour = image.colour.data() + static_cast<size_t>(y) * width * 4;
    if (!alpha) {
      Put(sink, path, colour, rowBytes);
      continue;
    }
    const uint8_t* a = image.alpha.data() + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      memcpy(&row[x * 5], colour + x * 4, 4);
      row[x * 5 + 4] = a[x];
    }
    Put(sink, path, row.data(), rowBytes);
  }
}
