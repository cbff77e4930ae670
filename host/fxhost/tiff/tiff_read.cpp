// host/fxhost/tiff/tiff_read.cpp
// TIFF files through libtiff, every page (overviews and masks left out): grey (either
// polarity), RGB, palette, CMYK and CIE Lab samples of 1 to 32 or 64 bits, unsigned or
// signed, or floating point of 16, 24, 32 or 64 bits, in strips or tiles, chunky or
// planar, any compression libtiff decodes (JPEG-compressed YCbCr comes out as RGB); an
// alpha sample kept, associated alpha undone at the file's precision. Other YCbCr,
// old-style JPEG and the log-luminance kinds go through libtiff's RGBA interface, a
// whole strip or row of tiles at a time. The profile, resolution, orientation, Exif IFD
// and description are kept. A decoding error, or a codec's warning of damaged data, is
// an error, never a blank or garbled strip; every buffer size is checked before use.
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "host/fxhost/codecbase/checked_size.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/image/lab_colour.h"
#include "host/fxhost/tiff/tiff_compression.h"
#include "host/fxhost/tiff/tiff_messages.h"
#include "host/fxhost/tiff/tiff_metadata.h"
#include "host/fxhost/tiff/tiff_read.h"
#include "host/fxhost/image/tiff_samples.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/exif_ifd.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// No one buffer of decoded rows or tiles beyond this (the whole image is held to less).
const uint64_t kMaxBufferBytes = 1ull << 29;  // 512 MiB

class TiffFile {
 public:
  TiffFile(const std::wstring& path, TiffMessages* messages)
#ifdef _WIN32
      : tiff_(TIFFOpenWExt(path.c_str(), "r", messages->Options())) {}
#else
      : tiff_(TIFFOpenExt(NarrowPath(path).c_str(), "r", messages->Options())) {}
#endif
  ~TiffFile() {
    if (tiff_) TIFFClose(tiff_);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  TIFF* Get() const { return tiff_; }

 private:
  TIFF* tiff_;
};

enum class LabCoding { None, Cie, Icc };  // a, b signed; a, b offset by half the range

// How one page stores its samples.
struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  int colourSamples = 1;   // samples that make the colour (1 grey/palette, 3, 4)
  int alphaSample = -1;    // index of the alpha sample, -1: none
  bool associated = false; // alpha premultiplied
  bool palette = false;
  bool invert = false;     // min-is-white
  LabCoding lab = LabCoding::None;
  double low = 0, high = 1;  // range of floating-point samples
  uint16_t* map[3] = {};   // palette: red, green, blue, 16 bits each
};

struct PageReader {
  const std::wstring& path;
  TIFF* tiff;
  TiffMessages* messages;
  int page;

  std::wstring Where() const {
    return page > 0 ? L" (page " + std::to_wstring(page + 1) + L")" : L"";
  }
  [[noreturn]] void Unsupported(const std::wstring& what) const {
    Fail(L"unsupported image " + path + Where() + L": " + what);
  }
  [[noreturn]] void Damaged(const std::wstring& where) const {
    std::wstring why = messages->Problem().empty() ? L"the data cannot be decoded"
                                                   : messages->Problem();
    Fail(L"cannot read " + path + Where() + L": damaged TIFF data " + where + L" (" + why + L")");
  }
  // Fails when a read just made failed, or libtiff reported damage while making it.
  void CheckRead(bool ok, const std::wstring& where) const {
    if (!ok || !messages->Problem().empty()) Damaged(where);
  }
  // a * b bytes for a buffer of what, failing with a message when too large.
  size_t BufferSize(uint64_t a, uint64_t b, const wchar_t* what) const {
    size_t bytes = 0;
    if (!CheckedMultiply(a, b, kMaxBufferBytes, &bytes))
      Unsupported(std::wstring(what) + L" too large for this tool (" + std::to_wstring(a) +
                  L" x " + std::to_wstring(b) + L" bytes)");
    return bytes;
  }
  template <typename T>
  bool Get(ttag_t tag, T* value) const {
    return TIFFGetField(tiff, tag, value) == 1;
  }

  Image Read();
  void Direct(const Layout& layout, Image* image);
  void ThroughRgba(const Layout& layout, Image* image);
};

// Rows of one page in stored order, the samples each needs: one interleaved row for
// chunky data, a row of each plane asked for in planar data. Strips of chunky data are
// read a row at a time; planar strips and tiles a strip or a row of tiles at a time,
// only the planes asked for and only the rows the image has.
class RowSource {
 public:
  RowSource(PageReader* reader, const Layout& layout, const std::vector<int>& planes)
      : r_(reader), l_(layout), planes_(planes) {
    TIFF* t = r_->tiff;
    planar_ = l_.planar == PLANARCONFIG_SEPARATE;
    if (!planar_) planes_.assign(1, 0);
    tiled_ = TIFFIsTiled(t) != 0;
    uint64_t rowBytes = TIFFScanlineSize64(t);
    if (rowBytes == 0) r_->Damaged(L"in its layout");
    rowBytes_ = r_->BufferSize(rowBytes, 1, L"a row");
    if (tiled_) {
      TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth_);
      TIFFGetField(t, TIFFTAG_TILELENGTH, &bandRows_);
      uint64_t tileRowBytes = TIFFTileRowSize64(t);
      if (!tileWidth_ || !bandRows_ || !tileRowBytes) r_->Damaged(L"in its tile layout");
      tileRowBytes_ = r_->BufferSize(tileRowBytes, 1, L"a row of a tile");
    } else if (planar_) {
      TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &bandRows_);
      if (!bandRows_) r_->Damaged(L"in its strip layout (0 rows per strip)");
    } else {
      bandRows_ = 1;
    }
    if (bandRows_ > l_.height) bandRows_ = l_.height;
    const size_t bandBytes = r_->BufferSize(rowBytes_, bandRows_, L"a band of rows");
    r_->BufferSize(bandBytes, planes_.size(), L"the bands of all planes");
    bands_.resize(planes_.size());
    for (std::vector<uint8_t>& band : bands_) band.resize(bandBytes);
    if (tiled_) tile_.resize(r_->BufferSize(tileRowBytes_, bandRows_, L"a tile"));
    rows_.resize(planes_.size());
  }

  // The rows of row y, one a plane asked for (one for chunky data); rows are asked for
  // in order.
  const std::vector<const uint8_t*>& Rows(uint32_t y) {
    if (bandRows_ == 1 && !tiled_ && !planar_) {
      r_->messages->Clear();
      r_->CheckRead(TIFFReadScanline(r_->tiff, bands_[0].data(), y, 0) >= 0,
                    L"at row " + std::to_wstring(y + 1) + L" of " + std::to_wstring(l_.height));
      rows_[0] = bands_[0].data();
      return rows_;
    }
    uint32_t top = y / bandRows_ * bandRows_;
    if (top != bandTop_) LoadBand(top);
    for (size_t i = 0; i < planes_.size(); ++i)
      rows_[i] = bands_[i].data() + static_cast<size_t>(y - top) * rowBytes_;
    return rows_;
  }

 private:
  void LoadBand(uint32_t top) {
    bandTop_ = top;
    const uint32_t rows = l_.height - top < bandRows_ ? l_.height - top : bandRows_;
    TIFF* t = r_->tiff;
    for (size_t i = 0; i < planes_.size(); ++i) {
      const uint16_t plane = static_cast<uint16_t>(planes_[i]);
      uint8_t* band = bands_[i].data();
      r_->messages->Clear();
      if (!tiled_) {
        uint32_t strip = TIFFComputeStrip(t, top, plane);
        r_->CheckRead(TIFFReadEncodedStrip(t, strip, band, static_cast<tmsize_t>(rows * rowBytes_)) >= 0,
                      L"in the strip at row " + std::to_wstring(top + 1));
        continue;
      }
      for (uint32_t x = 0; x < l_.width; x += tileWidth_) {
        uint32_t tile = TIFFComputeTile(t, x, top, 0, plane);
        r_->CheckRead(TIFFReadEncodedTile(t, tile, tile_.data(),
                                          static_cast<tmsize_t>(rows * tileRowBytes_)) >= 0,
                      L"in the tile at column " + std::to_wstring(x + 1) + L", row " +
                          std::to_wstring(top + 1));
        // The tile's rows cover tileWidth pixels; the last column is cut to the image.
        // Columns start on whole bytes: tile widths are multiples of 16.
        uint64_t offset = static_cast<uint64_t>(x) / tileWidth_ * tileRowBytes_;
        if (offset >= rowBytes_) break;
        size_t bytes = tileRowBytes_;
        if (offset + bytes > rowBytes_) bytes = rowBytes_ - static_cast<size_t>(offset);
        for (uint32_t row = 0; row < rows; ++row)
          memcpy(band + static_cast<size_t>(row) * rowBytes_ + static_cast<size_t>(offset),
                 tile_.data() + static_cast<size_t>(row) * tileRowBytes_, bytes);
      }
    }
  }

  PageReader* r_;
  const Layout& l_;
  std::vector<int> planes_;
  bool planar_ = false, tiled_ = false;
  size_t rowBytes_ = 0, tileRowBytes_ = 0;
  uint32_t tileWidth_ = 0, bandRows_ = 1;
  uint32_t bandTop_ = ~0u;
  std::vector<uint8_t> tile_;
  std::vector<std::vector<uint8_t>> bands_;
  std::vector<const uint8_t*> rows_;
};

// One pixel's samples at the file's precision to the image's bytes.
struct PixelConverter {
  const Layout& l;
  int channels;  // of the image: 1, 3 (written blue, green, red) or 4

  // Sample s (0.. colour samples, or the alpha sample) of pixel x.
  struct At {
    const std::vector<const uint8_t*>& rows;
    bool planar;
    int samples;
    uint64_t Integer(int s, size_t x, const Layout& layout) const {
      const bool isSigned = layout.format == SAMPLEFORMAT_INT;
      return planar ? IntegerSampleAt(rows[s], x, layout.bits, isSigned)
                    : IntegerSampleAt(rows[0], x * samples + s, layout.bits, isSigned);
    }
    double Float(int s, size_t x, const Layout& layout) const {
      return planar ? FloatSampleAt(rows[s], x, layout.bits)
                    : FloatSampleAt(rows[0], x * samples + s, layout.bits);
    }
  };

  void Convert(const At& at, size_t x, uint8_t* colour, uint8_t* alpha) const {
    const int a = l.alphaSample >= 0 ? (at.planar ? l.colourSamples : l.alphaSample) : -1;
    uint8_t out[4] = {};
    if (l.format == SAMPLEFORMAT_IEEEFP) {
      double alphaValue = a >= 0 ? at.Float(a, x, l) : l.high;
      double share = (alphaValue - l.low) / (l.high - l.low);
      for (int c = 0; c < l.colourSamples; ++c) {
        double v = at.Float(c, x, l);
        if (l.associated && a >= 0) v = share > 0 ? l.low + (v - l.low) / share : l.low;
        out[c] = NarrowFloat(v, l.low, l.high);
      }
      if (alpha) *alpha = NarrowFloat(alphaValue, l.low, l.high);
    } else if (l.palette) {
      uint64_t i = at.Integer(0, x, l);
      if (i >= (1u << l.bits)) i = 0;
      for (int c = 0; c < 3; ++c) out[c] = Narrow16(l.map[c][i]);
      if (alpha) *alpha = NarrowInteger(at.Integer(a, x, l), l.bits);
    } else {
      uint64_t alphaValue = a >= 0 ? at.Integer(a, x, l) : 0;
      if (l.lab != LabCoding::None) {
        // L over the whole range. CIE Lab: a and b two's complement, 256 to a unit at
        // 16 bits. ICC Lab: a and b offset, -128..127 over the whole range (as in ICC
        // version 4 profiles).
        const double top = l.bits == 8 ? 255.0 : 65535.0;
        const double half = l.bits == 8 ? 128.0 : 32768.0;
        double lab[3] = {static_cast<double>(at.Integer(0, x, l)) * 100.0 / top};
        for (int c = 1; c < 3; ++c) {
          double v = static_cast<double>(at.Integer(c, x, l));
          if (l.lab == LabCoding::Cie)
            lab[c] = (v >= half ? v - 2 * half : v) / (l.bits == 8 ? 1.0 : 256.0);
          else
            lab[c] = v * 255.0 / top - 128.0;
        }
        LabToSrgb(lab[0], lab[1], lab[2], out);
      } else {
        for (int c = 0; c < l.colourSamples; ++c) {
          uint64_t v = at.Integer(c, x, l);
          if (l.associated && a >= 0) v = UnpremultiplyInteger(v, alphaValue, l.bits);
          out[c] = NarrowInteger(v, l.bits);
        }
      }
      if (alpha) *alpha = NarrowInteger(alphaValue, l.bits);
    }
    if (l.invert) out[0] = static_cast<uint8_t>(255 - out[0]);  // min-is-white grey
    if (channels == 3) {
      colour[0] = out[2];
      colour[1] = out[1];
      colour[2] = out[0];
    } else {
      for (int c = 0; c < channels; ++c) colour[c] = out[c];
    }
  }
};

void PageReader::Direct(const Layout& l, Image* image) {
  const int channels = ChannelCount(image->kind);
  const size_t width = l.width;
  const bool planar = l.planar == PLANARCONFIG_SEPARATE;
  // Planes needed: the colour samples and the alpha sample.
  std::vector<int> planes;
  for (int c = 0; c < l.colourSamples; ++c) planes.push_back(c);
  if (l.alphaSample >= 0) planes.push_back(l.alphaSample);
  RowSource source(this, l, planes);
  const bool plain8 = l.bits == 8 && l.format == SAMPLEFORMAT_UINT && !l.palette && !planar &&
                      !l.invert && !l.associated && l.lab == LabCoding::None;
  const PixelConverter convert{l, channels};
  for (uint32_t y = 0; y < l.height; ++y) {
    uint8_t* colour = image->colour.data() + y * width * channels;
    uint8_t* alpha = image->alpha.empty() ? nullptr : image->alpha.data() + y * width;
    const std::vector<const uint8_t*>& rows = source.Rows(y);
    if (plain8) {
      const uint8_t* row = rows[0];
      const int samples = l.samples;
      if (samples == channels && !alpha && channels != 3) {
        memcpy(colour, row, width * channels);
        continue;
      }
      for (size_t x = 0; x < width; ++x) {
        const uint8_t* px = row + x * samples;
        if (channels == 3) {
          colour[x * 3] = px[2];
          colour[x * 3 + 1] = px[1];
          colour[x * 3 + 2] = px[0];
        } else {
          for (int c = 0; c < channels; ++c) colour[x * channels + c] = px[c];
        }
        if (alpha) alpha[x] = px[l.alphaSample];
      }
      continue;
    }
    const PixelConverter::At at{rows, planar, l.samples};
    for (size_t x = 0; x < width; ++x)
      convert.Convert(at, x, colour + x * channels, alpha ? alpha + x : nullptr);
  }
}

// Through libtiff's RGBA interface a strip, or a row of tiles, at a time: bands that
// start inside a strip or tile are read wrongly (old-style JPEG) or out of bounds
// (subsampled YCbCr tiles) by libtiff 4.5.
void PageReader::ThroughRgba(const Layout& l, Image* image) {
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tiff, why))
    Unsupported(L"libtiff cannot convert its samples to RGB (" + Widen(why) + L")");
  uint32_t band = 0;
  if (TIFFIsTiled(tiff))
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
  else
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
  if (band == 0 || band > l.height) band = l.height;
  std::vector<uint32_t> raster(BufferSize(static_cast<uint64_t>(l.width) * band, 4, L"a band of rows") / 4);
  TIFFRGBAImage rgba;
  messages->Clear();
  if (!TIFFRGBAImageBegin(&rgba, tiff, 1, why))
    Unsupported(L"libtiff cannot convert its samples to RGB (" + Widen(why) + L")");
  // Rows in stored order: the requested orientation is the file's own.
  rgba.req_orientation = rgba.orientation;
  const int channels = ChannelCount(image->kind);
  for (uint32_t top = 0; top < l.height; top += band) {
    uint32_t rows = l.height - top < band ? l.height - top : band;
    rgba.row_offset = static_cast<int>(top);
    rgba.col_offset = 0;
    messages->Clear();
    bool ok = TIFFRGBAImageGet(&rgba, raster.data(), l.width, rows) == 1 && messages->Problem().empty();
    if (!ok) {
      TIFFRGBAImageEnd(&rgba);
      Damaged(L"in rows " + std::to_wstring(top + 1) + L" to " + std::to_wstring(top + rows));
    }
    for (uint32_t r = 0; r < rows; ++r) {
      size_t y = top + r;
      uint8_t* colour = image->colour.data() + y * l.width * channels;
      uint8_t* alpha = image->alpha.empty() ? nullptr : image->alpha.data() + y * l.width;
      for (uint32_t x = 0; x < l.width; ++x) {
        uint32_t p = raster[static_cast<size_t>(r) * l.width + x];
        if (channels == 1) {
          colour[x] = static_cast<uint8_t>(TIFFGetR(p));
        } else {
          colour[x * 3 + 0] = static_cast<uint8_t>(TIFFGetB(p));
          colour[x * 3 + 1] = static_cast<uint8_t>(TIFFGetG(p));
          colour[x * 3 + 2] = static_cast<uint8_t>(TIFFGetR(p));
        }
        if (alpha) alpha[x] = static_cast<uint8_t>(TIFFGetA(p));
      }
      // The interface hands out premultiplied colour whenever there is alpha.
      if (alpha) UnpremultiplyRow(colour, alpha, channels, l.width);
    }
  }
  TIFFRGBAImageEnd(&rgba);
}

Image PageReader::Read() {
  Layout l;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFIsCODECConfigured(compression))
    Unsupported(CompressionName(compression) + L"-compressed TIFF is not supported");
  if (!Get(TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (l.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    // libjpeg converts to RGB while decoding.
    TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    l.photometric = PHOTOMETRIC_RGB;
  }

  Image image;
  bool rgbaInterface = false;
  switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      image.kind = ImageKind::Grey;
      l.colourSamples = 1;
      l.invert = l.photometric == PHOTOMETRIC_MINISWHITE;
      break;
    case PHOTOMETRIC_RGB:
      image.kind = ImageKind::Rgb;
      l.colourSamples = 3;
      break;
    case PHOTOMETRIC_PALETTE: {
      l.palette = true;
      l.colourSamples = 1;
      if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &l.map[0], &l.map[1], &l.map[2]))
        Damaged(L"in its header (a palette image without a colour map)");
      if (l.bits > 16) Unsupported(std::to_wstring(l.bits) + L"-bit palette indices");
      bool grey = true;
      for (uint32_t i = 0; i < (1u << l.bits) && grey; ++i)
        grey = l.map[0][i] == l.map[1][i] && l.map[1][i] == l.map[2][i];
      image.kind = grey ? ImageKind::Grey : ImageKind::Rgb;
      break;
    }
    case PHOTOMETRIC_SEPARATED: {
      uint16_t inkSet = INKSET_CMYK;
      TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
      if (inkSet != INKSET_CMYK || l.samples < 4)
        Unsupported(L"separated (ink) samples other than CMYK (" + std::to_wstring(l.samples) +
                    L" inks)");
      image.kind = ImageKind::Cmyk;
      l.colourSamples = 4;
      break;
    }
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
      image.kind = ImageKind::Rgb;
      l.colourSamples = 3;
      if (l.bits != 8 && l.bits != 16)
        Unsupported(std::to_wstring(l.bits) + L"-bit CIE Lab samples");
      l.lab = l.photometric == PHOTOMETRIC_CIELAB ? LabCoding::Cie : LabCoding::Icc;
      break;
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_ITULAB:
    case PHOTOMETRIC_LOGLUV:
    case PHOTOMETRIC_LOGL:
      image.kind = ImageKind::Rgb;
      l.colourSamples = 3;
      rgbaInterface = true;
      break;
    default:
      Unsupported(L"photometric interpretation " + std::to_wstring(l.photometric) +
                  L" (not grey, RGB, palette, CMYK, YCbCr or Lab)");
  }
  if (l.samples < l.colourSamples)
    Damaged(L"in its header (" + std::to_wstring(l.samples) + L" samples per pixel)");
  if (compression == COMPRESSION_OJPEG) {
    // libtiff hands old-style JPEG out only through its RGBA interface; grey stays grey,
    // every other kind comes out as RGB.
    rgbaInterface = true;
    if (image.kind != ImageKind::Grey || l.palette) image.kind = ImageKind::Rgb;
    l.palette = false;
    l.lab = LabCoding::None;
  }

  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extra) {
    for (uint16_t i = 0; i < extraCount && l.alphaSample < 0; ++i)
      if (extra[i] == EXTRASAMPLE_ASSOCALPHA || extra[i] == EXTRASAMPLE_UNASSALPHA) {
        l.alphaSample = l.colourSamples + i;
        l.associated = extra[i] == EXTRASAMPLE_ASSOCALPHA;
      }
    if (l.alphaSample >= l.samples) l.alphaSample = -1;
  }

  if (!rgbaInterface) {
    if (l.format == SAMPLEFORMAT_IEEEFP) {
      if (l.bits != 16 && l.bits != 24 && l.bits != 32 && l.bits != 64)
        Unsupported(std::to_wstring(l.bits) + L"-bit floating-point samples");
      if (l.palette) Unsupported(L"floating-point palette indices");
      if (l.lab != LabCoding::None) Unsupported(L"floating-point CIE Lab samples");
      double low = 0, high = 0;
      if (TIFFGetField(tiff, TIFFTAG_SMINSAMPLEVALUE, &low) == 1 &&
          TIFFGetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &high) == 1 && high > low) {
        l.low = low;
        l.high = high;
      }
    } else if (l.format == SAMPLEFORMAT_INT) {
      if (l.palette) Unsupported(L"signed palette indices");
      if (l.lab != LabCoding::None) l.format = SAMPLEFORMAT_UINT;  // Lab's own coding
    } else if (l.format == SAMPLEFORMAT_VOID) {
      l.format = SAMPLEFORMAT_UINT;
    } else if (l.format != SAMPLEFORMAT_UINT) {
      Unsupported(L"sample format " + std::to_wstring(l.format));
    }
    if (l.format != SAMPLEFORMAT_IEEEFP && (l.bits < 1 || (l.bits > 32 && l.bits != 64)))
      Unsupported(std::to_wstring(l.bits) + L"-bit samples");
  }

  int channels = ChannelCount(image.kind);
  bool alpha = l.alphaSample >= 0;
  CheckImageSize(path, l.width, l.height, channels + (alpha ? 1 : 0));
  image.width = static_cast<int>(l.width);
  image.height = static_cast<int>(l.height);
  image.colour.resize(static_cast<size_t>(l.width) * l.height * channels);
  if (alpha) image.alpha.resize(static_cast<size_t>(l.width) * l.height);
  KeepMetadata(tiff, path, &image);
  if (rgbaInterface)
    ThroughRgba(l, &image);
  else
    Direct(l, &image);
  return image;
}

// The directories that are pages: where they are and how tall. Overviews
// (reduced-resolution copies) and transparency masks are not pages; a file of nothing
// else has its first directory as its page.
struct PageList {
  std::vector<uint64_t> offsets;
  std::vector<int> heights;
};

PageList ListPages(TIFF* tiff, const std::wstring& path, TiffMessages* messages) {
  PageList list;
  const uint64_t first = TIFFCurrentDirOffset(tiff);
  int count = 0;
  do {
    ++count;
    uint32_t type = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &type) != 1 ||
        !(type & (FILETYPE_REDUCEDIMAGE | FILETYPE_MASK))) {
      list.offsets.push_back(TIFFCurrentDirOffset(tiff));
      list.heights.push_back(static_cast<int>(height > 0x7FFFFFFF ? 0x7FFFFFFF : height));
    }
    messages->Clear();
  } while (TIFFReadDirectory(tiff));
  if (!messages->Error().empty())
    Fail(L"cannot read " + path + L": damaged TIFF data after directory " +
         std::to_wstring(count) + L" (" + messages->Error() + L")");
  if (list.offsets.empty()) {
    list.offsets.push_back(first);
    list.heights.push_back(0);
  }
  return list;
}

// Page page (0: the first) of the file, whose directory is at offset.
Image ReadPageAt(const std::wstring& path, uint64_t offset, int page) {
  TiffMessages messages;
  TiffFile file(path, &messages);
  if (!file.Get())
    Fail(L"cannot read " + path + L": damaged TIFF data in its header (" +
         (messages.Error().empty() ? std::wstring(L"not a TIFF file") : messages.Error()) + L")");
  messages.Clear();
  if (!TIFFSetSubDirectory(file.Get(), offset))
    Fail(L"cannot read " + path + L": damaged TIFF data at page " + std::to_wstring(page + 1) +
         L" (" + messages.Error() + L")");
  PageReader reader{path, file.Get(), &messages, page};
  return reader.Read();
}

}  // namespace

Image ReadTiff(const std::wstring& path) {
  PageList list;
  {
    TiffMessages messages;
    TiffFile file(path, &messages);
    if (!file.Get())
      Fail(L"cannot read " + path + L": damaged TIFF data in its header (" +
           (messages.Error().empty() ? std::wstring(L"not a TIFF file") : messages.Error()) +
           L")");
    list = ListPages(file.Get(), path, &messages);
  }
  Image first = ReadPageAt(path, list.offsets[0], 0);
  if (list.offsets.size() > 1) {
    auto later = std::make_shared<LaterPages>();
    later->heights.assign(list.heights.begin() + 1, list.heights.end());
    const std::vector<uint64_t> offsets = list.offsets;
    const ImageKind kind = first.kind;
    later->read = [path, offsets, kind](size_t index) {
      const int page = static_cast<int>(index + 1);
      Image image = ReadPageAt(path, offsets.at(index + 1), page);
      if (image.kind != kind)
        Fail(L"unsupported image " + path + L": page " + std::to_wstring(page + 1) + L" is " +
             KindName(image.kind) + L" and page 1 " + KindName(kind) +
             L"; the pages of a file must be of one kind");
      return image;
    };
    first.later = later;
  }
  return first;
}
