// host/fxhost/codecs/pnm_write.cpp
#include "host/fxhost/codecs/pnm_write.h"

#include <vector>

#include "host/fxhost/codecbase/sink_writer.h"
#include "host/fxhost/common/error.h"

// Builds the header in memory, then packs and writes one row at a time, so no second copy of the
// image is held. The first failed write ends the loop, and the same flag decides at the end
// whether Fail is called with the sink's own words.
void WritePnm(ByteSink& sink, const std::wstring& path, const Image& image, bool pam) {
  const bool grey = image.kind == ImageKind::Grey;
  const bool alpha = !image.alpha.empty();
  const size_t colours = grey ? 1 : 3;
  // Alpha adds a sample whatever pam says, so P5 and P6 need an image without alpha, or the rows
  // would not match the header.
  const size_t depth = colours + (alpha ? 1 : 0);
  // 640 by 480 becomes "640\nHEIGHT 480" for PAM, completing its WIDTH line, and "640 480"
  // otherwise.
  const std::string size = std::to_string(image.width) + (pam ? "\nHEIGHT " : " ") + std::to_string(image.height);
  std::string header;
  if (pam) {
    const char* tuple = grey ? (alpha ? "GRAYSCALE_ALPHA" : "GRAYSCALE") : (alpha ? "RGB_ALPHA" : "RGB");
    header = "P7\nWIDTH " + size + "\nDEPTH " + std::to_string(depth) + "\nMAXVAL 255\nTUPLTYPE " + tuple +
             "\nENDHDR\n";
  } else {
    header = std::string(grey ? "P5\n" : "P6\n") + size + "\n255\n";
  }

  SinkWriter out(sink);
  bool ok = out.Write(header.data(), header.size());
  const size_t w = static_cast<size_t>(image.width);
  std::vector<uint8_t> row(w * depth);
  for (size_t y = 0; ok && y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* colour = &image.colour[y * w * colours];
    const uint8_t* a = alpha ? &image.alpha[y * w] : nullptr;
    uint8_t* p = row.data();
    for (size_t x = 0; x < w; ++x) {
      if (grey) {
        *p++ = colour[x];
      } else {  // the host keeps blue, green, red; the file red, green, blue
        *p++ = colour[x * 3 + 2];
        *p++ = colour[x * 3 + 1];
        *p++ = colour[x * 3];
      }
      if (a) *p++ = a[x];
    }
    ok = out.Write(row.data(), row.size());
  }
  ok = ok && out.Flush();
  if (!ok) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}
