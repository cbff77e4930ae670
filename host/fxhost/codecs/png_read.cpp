// host/fxhost/codecs/png_read.cpp
// PNG files through libpng: every colour type and bit depth, palettes expanded (a
// palette of greys only stays grey), 16-bit samples rounded to 8, transparency as an
// alpha plane, interlaced or not; the profile, colour chunks, resolution, texts, Exif
// and XMP kept. A CRC error in a critical chunk, a cut file or bad compressed data is
// an error; harmless damage (an ancillary chunk whose CRC is wrong, a text whose keyword
// PNG does not allow) leaves that piece out with a warning, as libpng does by default.
//
// libpng reports errors by longjmp: every libpng call runs inside ReadBody, whose
// objects with destructors live in the caller.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/codecs/png_keyword.h"
#include "host/fxhost/codecs/png_read.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/photoshop_resources.h"
#include "host/fxhost/image/pixel_rows.h"
#include "host/fxhost/image/raw_profile.h"

namespace {

struct PngReader {
  const std::wstring* path = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = {};
  int row = -1;          // the row being read when an error came, -1 before the pixels
  std::vector<uint8_t> buffer;  // one row, or the whole image when interlaced
  std::vector<uint8_t> greys;   // palette index to grey, for a palette of greys
  bool iccCrcError = false;     // libpng keeps an iCCP whose CRC is wrong: drop it here
  size_t allocationLimit = 0;   // the most libpng may take in one block
};

void OnError(png_structp png, png_const_charp text) {
  PngReader* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  snprintf(reader->message, sizeof reader->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

// libpng warns about what it leaves out or works around: an ancillary chunk with a
// bad CRC or contents (discarded), a chunk out of order, a known-bad sRGB profile.
// Damage to the image data is an error (the CRC settings in ReadBody).
void OnWarning(png_structp png, png_const_charp text) {
  PngReader* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::string what = text ? text : "unknown warning";
  const std::string crc = ": CRC error";
  if (what.size() > crc.size() && what.compare(what.size() - crc.size(), crc.size(), crc) == 0) {
    if (what.compare(0, 4, "iCCP") == 0) reader->iccCrcError = true;
    WarnAbout(*reader->path, L"damaged " + Widen(what.substr(0, what.size() - crc.size()).c_str()) +
                                 L" chunk (CRC error) left out");
  } else {
    WarnAbout(*reader->path, L"PNG: " + Widen(what.c_str()));
  }
}

void Metadata(png_structp png, png_infop info, bool iccDamaged, ImageMetadata* m) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (!iccDamaged && png_get_iCCP(png, info, &name, &compression, &profile, &length) &&
      profile && length)
    m->icc.assign(profile, profile + length);
  png_fixed_point gamma = 0;
  if (png_get_gAMA_fixed(png, info, &gamma)) {
    m->hasGamma = true;
    m->gamma = static_cast<uint32_t>(gamma);
  }
  png_fixed_point c[8];
  if (png_get_cHRM_fixed(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7])) {
    m->hasChromaticities = true;
    for (int i = 0; i < 8; ++i) m->chromaticities[i] = static_cast<uint32_t>(c[i]);
  }
  int intent = 0;
  if (png_get_sRGB(png, info, &intent)) m->srgbIntent = intent;
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) && x && y) {
    m->hasResolution = true;
    if (unit == PNG_RESOLUTION_METER) {
      m->unit = ResolutionUnit::Centimetre;
      m->xResolution = x / 100.0;
      m->yResolution = y / 100.0;
    } else {
      m->unit = ResolutionUnit::None;
      m->xResolution = x;
      m->yResolution = y;
    }
  }
  png_bytep exif = nullptr;
  png_uint_32 exifLength = 0;
  if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif && exifLength) {
    m->exif.assign(exif, exif + exifLength);
    m->orientation = ExifOrientation(m->exif);
  }
}

// The IPTC records of a raw profile text, as ImageMagick and exiftool keep them in a PNG:
// Photoshop's resource 0x0404, or the records alone.
void IptcOfRawProfile(const std::string& text, const std::wstring& path, ImageMetadata* m) {
  std::vector<uint8_t> bytes;
  if (!ParseRawProfile(text, &bytes)) {
    WarnAbout(path, L"the IPTC records left out: their raw profile text is damaged");
    return;
  }
  if (!bytes.empty() && bytes[0] == 0x1C) {
    m->iptc.swap(bytes);
    return;
  }
  std::vector<uint8_t> records;
  if (FindPhotoshopResource(bytes.data(), bytes.size(), kIptcResource, &records) == ResourceSearch::Found)
    m->iptc.swap(records);
  else
    WarnAbout(path, L"the IPTC records left out: their raw profile holds no IPTC resource");
}

// The texts: tEXt and zTXt as Latin-1, iTXt as UTF-8 with its language and translated
// keyword. One whose keyword PNG does not allow (blank, a control byte) is left out.
// The text of the XMP keyword is the XMP packet (the first; any other is left out), and
// the raw IPTC profile's the IPTC records.
void Texts(png_structp png, png_infop info, const std::wstring& path, ImageMetadata* m) {
  png_textp texts = nullptr;
  int count = png_get_text(png, info, &texts, nullptr);
  m->texts.clear();
  m->xmp.clear();
  bool secondXmp = false;
  for (int i = 0; i < count; ++i) {
    const png_text& t = texts[i];
    std::string keyword = t.key ? t.key : "";
    if (keyword == kPngXmpKeyword) {
      const size_t length = t.compression >= PNG_ITXT_COMPRESSION_NONE ? t.itxt_length : t.text_length;
      if (!m->xmp.empty())
        secondXmp = true;
      else if (t.text)
        m->xmp.assign(t.text, t.text + length);
      continue;
    }
    if (keyword == kRawIptcKeyword && t.text) {
      const size_t length = t.compression >= PNG_ITXT_COMPRESSION_NONE ? t.itxt_length : t.text_length;
      IptcOfRawProfile(std::string(t.text, length), path, m);
      continue;
    }
    if (!IsPngKeyword(keyword)) {
      WarnAbout(path, L"a text with an invalid keyword (blank, a control byte or too long) "
                      L"left out");
      continue;
    }
    bool international = t.compression >= PNG_ITXT_COMPRESSION_NONE;
    size_t length = international ? t.itxt_length : t.text_length;
    ImageText text;
    text.keyword = keyword;
    text.text.assign(t.text ? t.text : "", t.text ? length : 0);
    text.utf8 = international;
    if (international) {
      text.language = t.lang ? t.lang : "";
      text.translatedKeyword = t.lang_key ? t.lang_key : "";
    }
    m->texts.push_back(text);
  }
  if (secondXmp) WarnAbout(path, L"a second XMP packet left out");
}

// The whole read; false after a libpng error (reader->message says which).
bool ReadBody(PngReader* reader, FILE* file, const std::wstring* path, Image* image) {
  png_structp png = reader->png;
  png_infop info = reader->info;
  if (setjmp(png_jmpbuf(png))) return false;

  png_init_io(png, file);
  // No one chunk decompresses to more than the whole metadata bound (a zTXt or iCCP
  // beyond it is left out with libpng's warning); no chunk of a whole file is that long.
  png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(
                                    MetadataLimitFor(image->metadata.sourceBytes)));
  // A bad CRC fails the read in a critical chunk (header, palette, image data); an
  // ancillary chunk with one is left out with a warning.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_WARN_DISCARD);
  png_set_benign_errors(png, 1);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  bool alpha = (type & PNG_COLOR_MASK_ALPHA) || transparency;

  bool greyPalette = false;
  if (type == PNG_COLOR_TYPE_PALETTE && !transparency) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) && entries > 0) {
      greyPalette = true;
      for (int i = 0; i < entries; ++i)
        greyPalette = greyPalette && palette[i].red == palette[i].green &&
                      palette[i].green == palette[i].blue;
      if (greyPalette) {
        reader->greys.assign(256, 0);
        for (int i = 0; i < entries; ++i) reader->greys[i] = palette[i].red;
      }
    }
  }
  image->kind = greyPalette || !(type & PNG_COLOR_MASK_COLOR) ? ImageKind::Grey : ImageKind::Rgb;
  int channels = ChannelCount(image->kind);
  CheckImageSize(*path, width, height, channels + (alpha ? 1 : 0));
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  Metadata(png, info, reader->iccCrcError, &image->metadata);

  if (greyPalette) {
    png_set_packing(png);  // indices of 1, 2 or 4 bits one byte each
  } else {
    png_set_expand(png);  // palettes to colours, low-bit greys scaled, tRNS to alpha
    if (depth == 16) png_set_scale_16(png);
    if (image->kind == ImageKind::Rgb) png_set_bgr(png);
  }
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != static_cast<size_t>(width) * (channels + (alpha ? 1 : 0)))
    png_error(png, "unexpected row layout after the transformations");

  size_t count = static_cast<size_t>(width) * height;
  size_t colourRow = static_cast<size_t>(width) * channels;
  if (passes == 1) {
    // The image grows a row at a time as the rows are decoded: its memory is reserved
    // whole but touched only as far as the file's data reaches, so a small file that
    // declares a large image and then ends costs what it holds.
    image->colour.reserve(count * channels);
    if (alpha) {
      image->alpha.reserve(count);
      reader->buffer.resize(rowBytes);
    }
    for (png_uint_32 y = 0; y < height; ++y) {
      reader->row = static_cast<int>(y);
      image->colour.resize((y + 1) * colourRow);
      if (!alpha) {
        png_read_row(png, image->colour.data() + y * colourRow, nullptr);
        continue;
      }
      image->alpha.resize(static_cast<size_t>(y + 1) * width);
      png_read_row(png, reader->buffer.data(), nullptr);
      SplitAlphaRow(reader->buffer.data(), channels, width, image->colour.data() + y * colourRow,
                    image->alpha.data() + static_cast<size_t>(y) * width);
    }
    if (greyPalette)
      for (uint8_t& v : image->colour) v = reader->greys[v];
  } else if (!alpha) {
    // Straight into the image; interlaced passes fill the same rows again.
    image->colour.resize(count * channels);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) {
        reader->row = static_cast<int>(y);
        png_read_row(png, image->colour.data() + y * colourRow, nullptr);
      }
    if (greyPalette)
      for (uint8_t& v : image->colour) v = reader->greys[v];
  } else {
    image->colour.resize(count * channels);
    image->alpha.resize(count);
    reader->buffer.resize(rowBytes * height);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) {
        reader->row = static_cast<int>(y);
        png_read_row(png, reader->buffer.data() + y * rowBytes, nullptr);
      }
    for (png_uint_32 y = 0; y < height; ++y)
      SplitAlphaRow(reader->buffer.data() + y * rowBytes, channels, width,
                    image->colour.data() + y * colourRow,
                    image->alpha.data() + static_cast<size_t>(y) * width);
  }
  reader->row = static_cast<int>(height);
  png_read_end(png, info);  // the chunks after the pixels, up to IEND
  Texts(png, info, *path, &image->metadata);
  return true;
}

// libpng's blocks, none beyond the reader's limit. With benign errors as warnings,
// libpng's own check of a chunk's length only warns and then allocates what the chunk
// claims (a few bytes of file claiming a 2 GB text); refused here, the chunk is left out
// with libpng's warning instead.
png_voidp LimitedAlloc(png_structp png, png_alloc_size_t size) {
  const PngReader* reader = static_cast<const PngReader*>(png_get_mem_ptr(png));
  if (size > reader->allocationLimit) return nullptr;
  return malloc(size);
}

void LimitedFree(png_structp, png_voidp block) { free(block); }

// Rows of the widest image libpng reads (a million pixels of 8 bytes) stay well inside.
const size_t kLeastAllocationLimit = 64u << 20;

}  // namespace

Image ReadPng(const std::wstring& path) {
  InputFile file(path);
  PngReader reader;
  reader.path = &path;
  reader.allocationLimit = std::max<size_t>(
      kLeastAllocationLimit, static_cast<size_t>(MetadataLimitFor(file.Size())));
  reader.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning,
                                        &reader, LimitedAlloc, LimitedFree);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) {
    png_destroy_read_struct(&reader.png, nullptr, nullptr);
    Fail(L"cannot read " + path + L": out of memory");
  }
  Image image;
  bool ok = false;
  try {
    image.metadata.sourceBytes = file.Size();
    ok = ReadBody(&reader, file.Get(), &path, &image);
  } catch (...) {
    png_destroy_read_struct(&reader.png, &reader.info, nullptr);
    throw;
  }
  png_destroy_read_struct(&reader.png, &reader.info, nullptr);
  if (!ok) {
    std::wstring where = reader.row < 0 ? L"" :
        reader.row >= image.height ? L" after the pixels" :
        L" at row " + std::to_wstring(reader.row + 1) + L" of " + std::to_wstring(image.height);
    Fail(L"cannot read " + path + L": damaged PNG data" + where + L" (" +
         Widen(reader.message) + L")");
  }
  return image;
}
