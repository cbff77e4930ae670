// host/fxhost/codecs/bmp_write.cpp
// A BMP of the tool's own into the output's sink: a BITMAPINFOHEADER, bottom-up rows
// padded to four bytes, grey as 8-bit indices into a palette of the 256 greys, RGB as
// 24-bit BGR, the resolution in pixels per metre. Every size field counts what is
// written (the palette included).
#include <cmath>
#include <cstring>

#include "host/fxhost/codecs/bmp_write.h"
#include "host/fxhost/codecbase/sink_writer.h"
#include "host/fxhost/common/error.h"

namespace {

// Works out every size first, so an image too large for the format fails before a byte reaches the
// sink. The header is then filled in memory, low byte first whatever the machine's own order, and
// sent through a SinkWriter, followed by the palette, if there is one, and the rows. One flag
// links these writes: the first failure skips the rest and ends in a message carrying the sink's
// own text.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

uint32_t PixelsPerMetre(const ImageMetadata& m, double resolution) {
  if (!m.hasResolution || m.unit == ResolutionUnit::None) return 0;
  // 300 per inch gives 300 * 100 / 2.54 = 11811.02, stored as 11811.
  double perMetre = resolution * (m.unit == ResolutionUnit::Inch ? 100.0 / 2.54 : 100.0);
  return perMetre > 0 && perMetre < 4e9 ? static_cast<uint32_t>(std::lround(perMetre)) : 0;
}

}  // namespace

void WriteBmp(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata) {
  const bool grey = image.kind == ImageKind::Grey;
  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  const uint32_t bits = grey ? 8 : 24;
  // Rounds up to a multiple of four: 5 RGB pixels take 15 bytes and a stride of 16, 5 grey ones 5
  // and 8.
  const uint32_t stride = (width * bits / 8 + 3) & ~3u;
  const uint32_t paletteBytes = grey ? 256 * 4 : 0;
  const uint32_t offset = 14 + 40 + paletteBytes;
  // Widened before multiplying, so the check sees the true size; once it passes, the 32-bit stride
  // * height below cannot wrap.
  const uint64_t total = offset + static_cast<uint64_t>(stride) * height;
  if (total > 0xFFFFFFFFull)
    Fail(L"cannot write " + path + L": the image is too large for a BMP file (4 GiB at most)");

  uint8_t header[14 + 40] = {};
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, static_cast<uint32_t>(total));
  Put32(header + 10, offset);
  uint8_t* info = header + 14;
  Put32(info + 0, 40);
  Put32(info + 4, width);
  Put32(info + 8, height);  // positive: bottom-up
  Put16(info + 12, 1);
  Put16(info + 14, bits);
  Put32(info + 16, 0);  // BI_RGB
  Put32(info + 20, stride * height);
  Put32(info + 24, PixelsPerMetre(metadata, metadata.xResolution));
  Put32(info + 28, PixelsPerMetre(metadata, metadata.yResolution));
  Put32(info + 32, grey ? 256 : 0);
  Put32(info + 36, 0);

  SinkWriter out(sink);
  bool ok = out.Write(header, sizeof header);
  if (grey) {
    uint8_t palette[256 * 4];
    for (int v = 0; v < 256; ++v) {
      palette[v * 4 + 0] = palette[v * 4 + 1] = palette[v * 4 + 2] = static_cast<uint8_t>(v);
      palette[v * 4 + 3] = 0;
    }
    ok = ok && out.Write(palette, sizeof palette);
  }
  // Zeroed once; each copy touches only the first rowBytes, so the padding stays 0.
  std::vector<uint8_t> row(stride, 0);
  const size_t rowBytes = static_cast<size_t>(width) * bits / 8;
  // The test comes before the decrement, so y runs from height - 1 down to 0 without wrapping, and
  // a height of 0 writes no rows.
  for (uint32_t y = height; ok && y-- > 0;) {
    memcpy(row.data(), image.colour.data() + y * rowBytes, rowBytes);
    ok = out.Write(row.data(), stride);
  }
  // SinkWriter does not flush when destroyed, so without this the last buffered bytes would be
  // lost.
  ok = ok && out.Flush();
  if (!ok) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}
