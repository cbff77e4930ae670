// host/fxhost/codecs/png_write.cpp
// PNG through libpng into the output's sink. An RGB result of at most 256 colours (a
// posterized photograph usually is one) is stored as a palette image at the smallest
// bit depth that holds it, with a transparency table when it has alpha; otherwise
// truecolour. Grey stays grey, with alpha as grey+alpha.
//
// Metadata: the profile (or sRGB), gAMA, cHRM, pHYs, eXIf, the XMP packet (an
// uncompressed iTXt "XML:com.adobe.xmp" with empty language tag and translated
// keyword, as XMP asks) and the texts, within the metadata bound (metadata_bound.h);
// texts stay as they came, Latin-1 as tEXt (zTXt when long) and UTF-8 as iTXt with its
// language tag and translated keyword. PNG has no chunk for IPTC records: they go into
// the raw profile text ImageMagick and exiftool use ("Raw profile type iptc", zTXt,
// Photoshop's resource 0x0404 in hexadecimal; raw_profile.h). What PNG
// cannot hold (a keyword it does not allow, a resolution beyond its 31-bit range, a
// packet with a NUL byte) is left out with a warning rather than written so that it
// cannot be read back.
//
// libpng writes the header and metadata chunks; the image data is deflated by several
// threads at once (png_deflate) and written as IDAT chunks. Measured on a 24-megapixel
// photograph posterized to 4 levels (see the README): palette indices compress best
// unfiltered, at zlib level 7 (ImageMagick's default); grey and truecolour rows use the
// sub filter, which costs little size on photographs and is several times faster than
// the adaptive filters.
//
// libpng reports errors by longjmp: every libpng call runs inside WriteBody, whose
// objects with destructors live in the caller.
#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <png.h>
#include <zlib.h>

#include "host/fxhost/codecbase/bounded_metadata.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/png_deflate.h"
#include "host/fxhost/codecs/png_keyword.h"
#include "host/fxhost/codecs/png_write.h"
#include "host/fxhost/codecbase/sink_writer.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/colour_palette.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/photoshop_resources.h"
#include "host/fxhost/image/pixel_rows.h"
#include "host/fxhost/image/raw_profile.h"

namespace {

const int kPaletteLevel = 7;
const int kTruecolourLevel = 6;
const size_t kIdatBytes = 1 << 20;

struct PngWriter {
  PngWriter(ByteSink& sink, const std::wstring& name) : out(sink), path(name) {}
  SinkWriter out;
  const std::wstring& path;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = {};
  bool sinkFailed = false;
  ColourPalette palette;
  std::vector<uint8_t> idat;
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  std::vector<uint8_t> exif;
  std::vector<png_text> texts;
  std::string xmp;  // the packet, NUL-terminated for libpng
  std::string iptc;  // the IPTC records' raw profile text
};

void OnError(png_structp png, png_const_charp text) {
  PngWriter* w = static_cast<PngWriter*>(png_get_error_ptr(png));
  snprintf(w->message, sizeof w->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

// What libpng leaves out rather than failing (a profile unfit for the image) is said.
void OnWarning(png_structp png, png_const_charp text) {
  PngWriter* w = static_cast<PngWriter*>(png_get_error_ptr(png));
  WarnAbout(w->path, L"PNG: " + Widen(text ? text : "unknown warning") + L" (not written)");
}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
  PngWriter* w = static_cast<PngWriter*>(png_get_io_ptr(png));
  if (!w->out.Write(data, size)) {
    w->sinkFailed = true;
    png_error(png, "write failed");
  }
}

void OnFlush(png_structp) {}

// A resolution in pixels per unit as pHYs stores it (1..2^31-1); 0 when it cannot.
png_uint_32 PhysValue(double perUnit) {
  if (!(perUnit >= 0.5 && perUnit <= 2147483647.0)) return 0;
  return static_cast<png_uint_32>(std::lround(perUnit));
}

// libpng copies what it is given (texts, profile, Exif) into its own structure.
void SetMetadata(PngWriter* w, const ImageMetadata& m) {
  png_structp png = w->png;
  png_infop info = w->info;
  if (!m.icc.empty()) {
    png_set_iCCP(png, info, "ICC profile", 0, m.icc.data(), static_cast<png_uint_32>(m.icc.size()));
  } else if (m.srgbIntent >= 0) {
    png_set_sRGB(png, info, m.srgbIntent);
  }
  if (m.hasGamma) png_set_gAMA_fixed(png, info, static_cast<png_fixed_point>(m.gamma));
  if (m.hasChromaticities) {
    const uint32_t* c = m.chromaticities;
    png_set_cHRM_fixed(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  }
  if (m.hasResolution) {
    double perUnit = m.unit == ResolutionUnit::Inch ? 100.0 / 2.54
                     : m.unit == ResolutionUnit::Centimetre ? 100.0 : 1.0;
    png_uint_32 x = PhysValue(m.xResolution * perUnit), y = PhysValue(m.yResolution * perUnit);
    if (x && y)
      png_set_pHYs(png, info, x, y,
                   m.unit == ResolutionUnit::None ? PNG_RESOLUTION_UNKNOWN : PNG_RESOLUTION_METER);
    else
      WarnAbout(w->path, L"the resolution left out: beyond what PNG can hold");
  }
  w->exif = !m.exif.empty() ? m.exif
            : m.orientation ? ExifWithOrientation(m.orientation) : std::vector<uint8_t>();
  if (!w->exif.empty())
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(w->exif.size()), w->exif.data());
  if (!w->xmp.empty()) {
    png_text text;
    memset(&text, 0, sizeof text);
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(kPngXmpKeyword);
    text.text = const_cast<char*>(w->xmp.c_str());
    text.itxt_length = w->xmp.size();
    text.lang = const_cast<char*>("");
    text.lang_key = const_cast<char*>("");
    w->texts.push_back(text);
  }
  if (!w->iptc.empty()) {
    png_text text;
    memset(&text, 0, sizeof text);
    text.compression = PNG_TEXT_COMPRESSION_zTXt;
    text.key = const_cast<char*>(kRawIptcKeyword);
    text.text = const_cast<char*>(w->iptc.c_str());
    text.text_length = w->iptc.size();
    w->texts.push_back(text);
  }
  for (const ImageText& kept : m.texts) {
    if (!IsPngKeyword(kept.keyword)) {
      WarnAbout(w->path, L"a text with a keyword PNG does not allow left out");
      continue;
    }
    png_text text;
    memset(&text, 0, sizeof text);
    // Long texts are compressed.
    bool compress = kept.text.size() > 1024;
    text.key = const_cast<char*>(kept.keyword.c_str());
    text.text = const_cast<char*>(kept.text.c_str());
    if (kept.utf8) {
      text.compression = compress ? PNG_ITXT_COMPRESSION_zTXt : PNG_ITXT_COMPRESSION_NONE;
      text.itxt_length = kept.text.size();
      text.lang = const_cast<char*>(kept.language.c_str());
      text.lang_key = const_cast<char*>(kept.translatedKeyword.c_str());
    } else {
      text.compression = compress ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
      text.text_length = kept.text.size();
    }
    w->texts.push_back(text);
  }
  if (!w->texts.empty()) png_set_text(png, info, w->texts.data(), static_cast<int>(w->texts.size()));
}

// False after a libpng error or a failed write (w->message, w->sinkFailed).
bool WriteBody(PngWriter* w, const Image& image, const ImageMetadata* metadata) {
  png_structp png = w->png;
  png_infop info = w->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, w, OnWrite, OnFlush);
  png_set_compression_buffer_size(png, 1 << 17);

  const png_uint_32 width = static_cast<png_uint_32>(image.width);
  const png_uint_32 height = static_cast<png_uint_32>(image.height);
  const bool alpha = !image.alpha.empty();
  bool indexed = image.kind == ImageKind::Rgb && w->palette.Build(image);
  int depth = 8, type;
  if (indexed) {
    size_t n = w->palette.Colours().size();
    depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    type = PNG_COLOR_TYPE_PALETTE;
  } else if (image.kind == ImageKind::Grey) {
    type = alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
  } else {
    type = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  }
  png_set_IHDR(png, info, width, height, depth, type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    for (uint32_t c : w->palette.Colours()) {
      png_color entry = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                         static_cast<png_byte>(c)};
      w->plte.push_back(entry);
      if ((c >> 24) != 255) w->trns.push_back(static_cast<png_byte>(c >> 24));
    }
    png_set_PLTE(png, info, w->plte.data(), static_cast<int>(w->plte.size()));
    if (!w->trns.empty())
      png_set_tRNS(png, info, w->trns.data(), static_cast<int>(w->trns.size()), nullptr);
  }
  SetMetadata(w, *metadata);
  png_write_info(png, info);

  // The rows as the file stores them: indices packed to the depth; grey or RGB in
  // file order with alpha after the colour.
  const int channels = ChannelCount(image.kind);
  const size_t colourRow = static_cast<size_t>(width) * channels;
  const ColourPalette& palette = w->palette;
  PngRows rows;
  rows.height = static_cast<int>(height);
  if (indexed) {
    rows.rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    rows.filter = PngRowFilter::None;
    rows.make = [&image, &palette, depth, width](int y, uint8_t* row) {
      if (depth == 8) {
        palette.IndexRow(image, y, row);
        return;
      }
      std::vector<uint8_t> indices(width);
      palette.IndexRow(image, y, indices.data());
      const int perByte = 8 / depth;
      for (size_t x = 0, b = 0; x < width; x += perByte, ++b) {
        unsigned packed = 0;
        for (int k = 0; k < perByte; ++k)
          packed = packed << depth | (x + k < width ? indices[x + k] : 0u);
        row[b] = static_cast<uint8_t>(packed);
      }
    };
  } else {
    const int samples = channels + (alpha ? 1 : 0);
    rows.rowBytes = static_cast<size_t>(width) * samples;
    rows.pixelBytes = samples;
    rows.filter = PngRowFilter::Sub;
    rows.make = [&image, alpha, channels, colourRow, width](int y, uint8_t* row) {
      const uint8_t* colour = image.colour.data() + y * colourRow;
      if (alpha)
        JoinAlphaRow(colour, image.alpha.data() + static_cast<size_t>(y) * width, channels,
                     width, row);
      else
        memcpy(row, colour, colourRow);
      if (image.kind == ImageKind::Rgb) {
        const int step = channels + (alpha ? 1 : 0);
        for (size_t x = 0; x < width; ++x) std::swap(row[x * step], row[x * step + 2]);
      }
    };
  }
  // IDAT chunks of up to kIdatBytes, then the end chunk, written here: no libpng call
  // (and so no longjmp) happens while the compressor's frames are on the stack.
  auto chunk = [w](const char* name, const uint8_t* data, size_t size) {
    uint8_t head[8] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                       static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    memcpy(head + 4, name, 4);
    uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                       static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    bool ok = w->out.Write(head, 8) && (size == 0 || w->out.Write(data, size)) &&
              w->out.Write(tail, 4);
    if (!ok) w->sinkFailed = true;
    return ok;
  };
  bool deflated = DeflatePngRows(rows, indexed ? kPaletteLevel : kTruecolourLevel,
                                 [w, &chunk](const uint8_t* data, size_t size) {
                                   while (size > 0) {
                                     size_t take = std::min(size, kIdatBytes - w->idat.size());
                                     w->idat.insert(w->idat.end(), data, data + take);
                                     data += take;
                                     size -= take;
                                     if (w->idat.size() == kIdatBytes) {
                                       if (!chunk("IDAT", w->idat.data(), w->idat.size())) return false;
                                       w->idat.clear();
                                     }
                                   }
                                   return true;
                                 });
  if (w->sinkFailed) return false;
  if (!deflated) png_error(png, "compressing the pixels failed (out of memory)");
  if (!w->idat.empty() && !chunk("IDAT", w->idat.data(), w->idat.size())) return false;
  if (!chunk("IEND", nullptr, 0)) return false;
  if (!w->out.Flush()) {
    w->sinkFailed = true;
    return false;
  }
  return true;
}

// The packet as PNG text holds it: its bytes up to the end, without the NUL bytes some
// writers end it with. One with a NUL inside is left out: PNG text holds none.
std::string XmpText(const std::wstring& path, const std::vector<uint8_t>& packet) {
  size_t size = packet.size();
  while (size > 0 && packet[size - 1] == 0) --size;
  std::string text(packet.begin(), packet.begin() + size);
  if (text.find('\0') != std::string::npos) {
    WarnAbout(path, L"the XMP packet left out: it holds a NUL byte, which PNG text cannot");
    return std::string();
  }
  return text;
}

}  // namespace

void WritePng(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata) {
  // Within the bound, before any libpng call.
  const ImageMetadata kept = BoundedMetadata(path, {&metadata}, ExifLayout::Block)[0];
  PngWriter w(sink, path);
  w.xmp = XmpText(path, kept.xmp);
  if (!kept.iptc.empty()) w.iptc = RawProfileText("IPTC", PhotoshopResource(kIptcResource, kept.iptc));
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, OnError, OnWarning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.info) {
    png_destroy_write_struct(&w.png, nullptr);
    Fail(L"cannot write " + path + L": out of memory");
  }
  // A profile libpng finds unfit for the image is left out (with a warning) rather
  // than failing.
  png_set_benign_errors(w.png, 1);
  bool ok = false;
  try {
    ok = WriteBody(&w, image, &kept);
  } catch (...) {
    png_destroy_write_struct(&w.png, &w.info);
    throw;
  }
  png_destroy_write_struct(&w.png, &w.info);
  if (!ok) {
    if (w.sinkFailed) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
    Fail(L"cannot write " + path + L": the PNG encoder failed (" + Widen(w.message) + L")");
  }
}
