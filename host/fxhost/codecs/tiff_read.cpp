// host/fxhost/codecs/tiff_read.cpp
// TIFF files through libtiff, every page: grey (either polarity), RGB, palette and
// CMYK samples of 1 to 32 bits or floating point, in strips or tiles, chunky or
// planar, any compression libtiff decodes (JPEG-compressed YCbCr comes out as RGB);
// an alpha sample kept, associated alpha undone. YCbCr and CIE Lab data are converted
// to RGB by libtiff's RGBA interface. The profile, resolution, orientation, Exif IFD and
// description are kept. A decoding error is an error, never a blank strip.
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "host/fxhost/codecs/input_file.h"
#include "host/fxhost/codecs/tiff_messages.h"
#include "host/fxhost/codecs/tiff_metadata.h"
#include "host/fxhost/codecs/tiff_read.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// Opens a TIFF, turns each of its directories into an Image and hangs the later ones on the first.
// ReadTiff owns the libtiff handle and the collected messages and makes one PageReader per page.
// Read gathers the tags into a Layout, settles the image's kind, allocates the planes and hands
// them to Direct or ThroughRgba. Direct pulls rows through RowSource, which hides the difference
// between strips and tiles. The work is done on the handle's current directory, so a page must be
// finished before TIFFReadDirectory moves on. Decoding failures end in Fail, with libtiff's first
// message when there is one.
class TiffFile {
 public:
  TiffFile(const std::wstring& path, TiffMessages* messages)
#ifdef _WIN32
      : tiff_(TIFFOpenWExt(path.c_str(), "r", messages->Options())) {}
#else
      : tiff_(TIFFOpenExt(NarrowPath(path).c_str(), "r", messages->Options())) {}
#endif
  ~TiffFile() {
    // The handle is null when the open failed; ReadTiff tests Get for that before using it.
    if (tiff_) TIFFClose(tiff_);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  TIFF* Get() const { return tiff_; }

 private:
  TIFF* tiff_;
};

// How one page stores its samples.
struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  int colourSamples = 1;   // samples that make the colour (1 grey/palette, 3, 4)
  // Counted from the pixel's first sample, so it serves as an offset in chunky rows and as a plane
  // number in planar data.
  int alphaSample = -1;    // index of the alpha sample, -1: none
  bool associated = false; // alpha premultiplied
  bool palette = false;
  bool invert = false;     // min-is-white
  // Used unless the file gives a usable range of its own.
  double low = 0, high = 1;  // range of floating-point samples
  // These point into libtiff's memory for the current directory and are not freed here.
  uint16_t* map[3] = {};   // palette: red, green, blue, 16 bits each
};

// Lives for one page and owns nothing: path, handle and messages belong to ReadTiff and must
// outlast it.
struct PageReader {
  const std::wstring& path;
  TIFF* tiff;
  TiffMessages* messages;
  int page;

  // page counts from 0 and the text from 1: page 1 gives " (page 2)", while the first page adds
  // nothing.
  std::wstring Where() const {
    return page > 0 ? L" (page " + std::to_wstring(page + 1) + L")" : L"";
  }
  [[noreturn]] void Unsupported(const std::wstring& what) const {
    Fail(L"unsupported image " + path + Where() + L": " + what);
  }
  // ReadTiff clears the messages before each page, so the reason quoted here belongs to this page.
  [[noreturn]] void Damaged(const std::wstring& where) const {
    std::wstring why = messages->Error().empty() ? L"the data cannot be decoded"
                                                 : messages->Error();
    Fail(L"cannot read " + path + Where() + L": damaged TIFF data " + where + L" (" + why + L")");
  }
  template <typename T>
  bool Get(ttag_t tag, T* value) const {
    return TIFFGetField(tiff, tag, value) == 1;
  }

  Image Read();
  void Direct(const Layout& layout, Image* image);
  void ThroughRgba(const Layout& layout, Image* image);
};

// Sample s of pixel x in a row of packed samples, as a byte.
inline uint8_t SampleAt(const uint8_t* row, size_t index, const Layout& l) {
  // index counts samples, not pixels: callers with chunky rows pass x * samples + channel.
  // Floating point comes first because its 32 bits must not be taken for an integer; Read lets
  // through only 32 and 64 bits, so the else branch is a double.
  switch (l.format) {
    case SAMPLEFORMAT_IEEEFP:
      if (l.bits == 32) {
        float v;
        memcpy(&v, row + index * 4, 4);
        return NarrowFloat(v, l.low, l.high);
      } else {
        double v;
        memcpy(&v, row + index * 8, 8);
        return NarrowFloat(v, l.low, l.high);
      }
    default:
      break;
  }
  switch (l.bits) {
    case 8: return row[index];
    case 16: {
      uint16_t v;
      // Copied rather than cast, since a byte buffer promises no alignment for wider types.
      memcpy(&v, row + index * 2, 2);
      return Narrow16(v);
    }
    case 32: {
      uint32_t v;
      memcpy(&v, row + index * 4, 4);
      return NarrowSample(v, 32);
    }
    default: {
      // Packed, first sample in the high bits.
      size_t bit = index * l.bits;
      // Gathers the sample bit by bit, so it may straddle bytes. With 4 bits and index 3, bit
      // starts at 12: byte 1, shifts 3 down to 0, which is that byte's low half.
      uint32_t v = 0;
      for (int b = 0; b < l.bits; ++b, ++bit)
        v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
      return NarrowSample(v, l.bits);
    }
  }
}

// A palette index sample, unscaled.
inline uint32_t IndexAt(const uint8_t* row, size_t index, int bits) {
  // The value picks a colour map entry, so it must stay as stored; scaling it to 8 bits as
  // SampleAt does would pick another entry.
  if (bits == 8) return row[index];
  if (bits == 16) {
    uint16_t v;
    memcpy(&v, row + index * 2, 2);
    return v;
  }
  size_t bit = index * bits;
  uint32_t v = 0;
  for (int b = 0; b < bits; ++b, ++bit) v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
  return v;
}

// Rows of one page in stored order, each sample plane separately for planar data;
// tiles are gathered a band of rows at a time.
class RowSource {
 public:
  // Sizes the buffers from libtiff's own figures, so the directory and any codec setting that
  // changes row sizes must be settled beforehand.
  RowSource(PageReader* reader, const Layout& layout) : r_(reader), l_(layout) {
    TIFF* t = r_->tiff;
    // For separate planes the scanline size covers one plane's row, hence the factor planes_ in
    // the buffer sizes below.
    planes_ = l_.planar == PLANARCONFIG_SEPARATE ? l_.samples : 1;
    tiled_ = TIFFIsTiled(t) != 0;
    rowBytes_ = static_cast<size_t>(TIFFScanlineSize64(t));
    if (rowBytes_ == 0) r_->Damaged(L"in its layout");
    if (tiled_) {
      TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth_);
      TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength_);
      tileBytes_ = static_cast<size_t>(TIFFTileSize64(t));
      tileRowBytes_ = static_cast<size_t>(TIFFTileRowSize64(t));
      if (!tileWidth_ || !tileLength_ || !tileBytes_) r_->Damaged(L"in its tile layout");
      tile_.resize(tileBytes_);
      // Holds one band of tile rows for each plane, the planes one after another.
      band_.resize(rowBytes_ * tileLength_ * planes_);
    } else {
      band_.resize(rowBytes_ * planes_);
    }
  }
  int Planes() const { return planes_; }

  // Row y of plane p (0 for chunky data); rows are asked for in order.
  const uint8_t* Row(uint32_t y, int p) {
    // The pointer returned is into band_ and holds good only until the next row or band is loaded
    // over it. Stripped data is read straight from libtiff, which cannot go backwards freely in
    // compressed strips, hence the rule of ascending rows.
    if (!tiled_) {
      uint8_t* row = band_.data() + rowBytes_ * p;
      if (TIFFReadScanline(r_->tiff, row, y, static_cast<uint16_t>(p)) < 0)
        r_->Damaged(L"at row " + std::to_wstring(y + 1) + L" of " + std::to_wstring(l_.height));
      return row;
    }
    // Rounds y down to the first row of its tiles: with tiles 256 high, row 300 has top 256 and is
    // row 44 of the band.
    uint32_t top = y / tileLength_ * tileLength_;
    if (top != bandTop_) LoadBand(top);
    return band_.data() + (static_cast<size_t>(p) * tileLength_ + (y - top)) * rowBytes_;
  }

 private:
  void LoadBand(uint32_t top) {
    // Marks the band as loaded before it is read; a failed tile leaves through Damaged, so a
    // partly filled band is not handed out.
    bandTop_ = top;
    // The last band may be short: 300 rows with tiles 256 high leave 44 for the band at 256.
    uint32_t rows = l_.height - top < tileLength_ ? l_.height - top : tileLength_;
    for (int p = 0; p < planes_; ++p)
      for (uint32_t x = 0; x < l_.width; x += tileWidth_) {
        if (TIFFReadTile(r_->tiff, tile_.data(), x, top, 0, static_cast<uint16_t>(p)) < 0)
          r_->Damaged(L"in the tile at column " + std::to_wstring(x + 1) + L", row " +
                      std::to_wstring(top + 1));
        // The tile's row covers tileWidth pixels; the last column is cut to the image.
        size_t offset = static_cast<size_t>(x) * tileRowBytes_ / tileWidth_;
        size_t bytes = tileRowBytes_;
        // For 8-bit RGB 300 pixels wide with tiles of 256, rowBytes_ is 900 and a tile row 768.
        // The second tile starts at byte 768 and only 132 of its bytes are copied; without the
        // cut, its padding would run into the next row.
        if (offset + bytes > rowBytes_) bytes = rowBytes_ - offset;
        for (uint32_t row = 0; row < rows; ++row)
          memcpy(band_.data() + (static_cast<size_t>(p) * tileLength_ + row) * rowBytes_ + offset,
                 tile_.data() + row * tileRowBytes_, bytes);
      }
  }

  PageReader* r_;
  // A reference: the Layout must outlive this object.
  const Layout& l_;
  int planes_ = 1;
  bool tiled_ = false;
  size_t rowBytes_ = 0;
  uint32_t tileWidth_ = 0, tileLength_ = 0;
  size_t tileBytes_ = 0, tileRowBytes_ = 0;
  // No band loaded yet; row 0 has top 0, which differs, so the first call loads one.
  uint32_t bandTop_ = ~0u;
  std::vector<uint8_t> tile_;
  std::vector<uint8_t> band_;
};

// Fills the planes Read has allocated in two passes: samples are first narrowed in the file's
// channel order, then polarity, red and blue, and associated alpha are put right row by row.
void PageReader::Direct(const Layout& l, Image* image) {
  const int channels = ChannelCount(image->kind);
  const size_t width = l.width;
  RowSource source(this, l);
  const int samples = l.samples;
  const bool planar = source.Planes() > 1;
  // Samples that are already the bytes wanted, which can be copied without SampleAt.
  const bool plain8 = l.bits == 8 && l.format != SAMPLEFORMAT_IEEEFP && !l.palette && !planar &&
                      !l.invert;
  auto colourRow = [&](uint32_t y) { return image->colour.data() + y * width * channels; };
  auto alphaRow = [&](uint32_t y) {
    return image->alpha.empty() ? nullptr : image->alpha.data() + y * width;
  };
  if (planar) {
    // Plane by plane: a compressed strip is decoded once, front to back.
    for (int c = 0; c <= channels; ++c) {
      int plane = c < channels ? c : l.alphaSample;
      if (plane < 0) break;
      for (uint32_t y = 0; y < l.height; ++y) {
        const uint8_t* row = source.Row(y, plane);
        if (c < channels) {
          uint8_t* colour = colourRow(y);
          for (size_t x = 0; x < width; ++x) colour[x * channels + c] = SampleAt(row, x, l);
        } else {
          uint8_t* alpha = alphaRow(y);
          for (size_t x = 0; x < width; ++x) alpha[x] = SampleAt(row, x, l);
        }
      }
    }
  } else {
    for (uint32_t y = 0; y < l.height; ++y) {
      uint8_t* colour = colourRow(y);
      uint8_t* alpha = alphaRow(y);
      const uint8_t* row = source.Row(y, 0);
      // The whole row can be copied only when no extra samples sit between the pixels; otherwise
      // the branch below steps over them.
      if (plain8 && samples == channels && !alpha) {
        memcpy(colour, row, width * channels);
      } else if (plain8) {
        for (size_t x = 0; x < width; ++x) {
          const uint8_t* px = row + x * samples;
          for (int c = 0; c < channels; ++c) colour[x * channels + c] = px[c];
          if (alpha) alpha[x] = px[l.alphaSample];
        }
      } else if (l.palette) {
        uint32_t entries = 1u << l.bits;
        for (size_t x = 0; x < width; ++x) {
          uint32_t i = IndexAt(row, x * samples, l.bits);
          if (i >= entries) i = 0;
          // Read chose grey because the three maps agree, so red stands for all of them.
          if (channels == 1) {
            colour[x] = Narrow16(l.map[0][i]);
          } else {
            // Written blue first, as the host keeps it, which is why palette pages are left out of
            // the swap below.
            colour[x * 3 + 0] = Narrow16(l.map[2][i]);
            colour[x * 3 + 1] = Narrow16(l.map[1][i]);
            colour[x * 3 + 2] = Narrow16(l.map[0][i]);
          }
          if (alpha) alpha[x] = SampleAt(row, x * samples + l.alphaSample, l);
        }
      } else {
        for (size_t x = 0; x < width; ++x) {
          for (int c = 0; c < channels; ++c)
            colour[x * channels + c] = SampleAt(row, x * samples + c, l);
          if (alpha) alpha[x] = SampleAt(row, x * samples + l.alphaSample, l);
        }
      }
    }
  }
  const bool swap = image->kind == ImageKind::Rgb && !l.palette;
  const bool unpremultiply = !image->alpha.empty() && l.associated;
  for (uint32_t y = 0; (l.invert || swap || unpremultiply) && y < l.height; ++y) {
    uint8_t* colour = colourRow(y);
    uint8_t* alpha = alphaRow(y);
    // Only colour is inverted, a stored 0 becoming 255; alpha has no polarity and stays.
    if (l.invert)
      for (size_t i = 0; i < width * channels; ++i) colour[i] = static_cast<uint8_t>(255 - colour[i]);
    if (swap) SwapRedBlueRow(colour, width);
    if (unpremultiply) UnpremultiplyRow(colour, alpha, channels, width);
  }
}

void PageReader::ThroughRgba(const Layout& l, Image* image) {
  // libtiff's RGBA calls write their reason here and expect room for 1024 bytes.
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tiff, why))
    Unsupported(L"libtiff cannot convert its samples to RGB (" + Widen(why) + L")");
  TIFFRGBAImage rgba;
  // The 1 asks libtiff to stop at the first decoding error, so that TIFFRGBAImageGet fails instead
  // of leaving a gap in the picture.
  if (!TIFFRGBAImageBegin(&rgba, tiff, 1, why))
    Unsupported(L"libtiff cannot convert its samples to RGB (" + Widen(why) + L")");
  // Rows in stored order: the requested orientation is the file's own.
  rgba.req_orientation = rgba.orientation;
  // Converting 64 rows at a time bounds the raster: 1000 pixels wide, it takes 256,000 bytes
  // whatever the height.
  const uint32_t band = 64;
  std::vector<uint32_t> raster;
  bool ok = true;
  // TIFFRGBAImage has no destructor, so an exception, even from the resize, must be caught to
  // release it.
  try {
    raster.resize(static_cast<size_t>(l.width) * band);
    for (uint32_t top = 0; top < l.height && ok; top += band) {
      uint32_t rows = l.height - top < band ? l.height - top : band;
      // Selects the band; the raster itself is filled from its start each time.
      rgba.row_offset = static_cast<int>(top);
      rgba.col_offset = 0;
      ok = TIFFRGBAImageGet(&rgba, raster.data(), l.width, rows) == 1;
      if (!ok) {
        TIFFRGBAImageEnd(&rgba);
        Damaged(L"in rows " + std::to_wstring(top + 1) + L" to " + std::to_wstring(top + rows));
      }
      for (uint32_t r = 0; r < rows; ++r) {
        size_t y = top + r;
        uint8_t* colour = image->colour.data() + y * l.width * 3;
        uint8_t* alpha = image->alpha.empty() ? nullptr : image->alpha.data() + y * l.width;
        for (uint32_t x = 0; x < l.width; ++x) {
          uint32_t p = raster[static_cast<size_t>(r) * l.width + x];
          colour[x * 3 + 0] = static_cast<uint8_t>(TIFFGetB(p));
          colour[x * 3 + 1] = static_cast<uint8_t>(TIFFGetG(p));
          colour[x * 3 + 2] = static_cast<uint8_t>(TIFFGetR(p));
          if (alpha) alpha[x] = static_cast<uint8_t>(TIFFGetA(p));
        }
        // The interface hands out premultiplied colour whenever there is alpha.
        if (alpha) UnpremultiplyRow(colour, alpha, 3, l.width);
      }
    }
  } catch (...) {
    // When ok is false the failure branch has already released rgba, and a second release must not
    // follow.
    if (ok) TIFFRGBAImageEnd(&rgba);
    throw;
  }
  TIFFRGBAImageEnd(&rgba);
}

// Decides all that the decoders rely on before a pixel is read: sample layout, image kind, alpha
// and plane sizes.
Image PageReader::Read() {
  Layout l;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
  // The Defaulted calls supply the TIFF default for an absent tag, such as 1 bit and 1 sample.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  // Without the tag the sample count decides: three or more are taken as RGB, fewer as grey with 0
  // black.
  if (!Get(TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  // This must come before RowSource asks for row sizes, since the colour mode can change what
  // libtiff reports.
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
      // The limit also keeps the shift 1u << l.bits, here and in Direct, within 32 bits.
      if (l.bits > 16) Unsupported(std::to_wstring(l.bits) + L"-bit palette indices");
      // A map whose red, green and blue agree throughout makes a grey image; the first entry with
      // a colour ends the search.
      bool grey = true;
      for (uint32_t i = 0; i < (1u << l.bits) && grey; ++i)
        grey = l.map[0][i] == l.map[1][i] && l.map[1][i] == l.map[2][i];
      image.kind = grey ? ImageKind::Grey : ImageKind::Rgb;
      break;
    }
    case PHOTOMETRIC_SEPARATED: {
      uint16_t inkSet = INKSET_CMYK;
      TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
      // More than four samples are accepted; those after the inks are extra ones, among which
      // alpha is looked for below.
      if (inkSet != INKSET_CMYK || l.samples < 4)
        Unsupported(L"separated (ink) samples other than CMYK (" + std::to_wstring(l.samples) +
                    L" inks)");
      image.kind = ImageKind::Cmyk;
      l.colourSamples = 4;
      break;
    }
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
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
  if (compression == COMPRESSION_OJPEG) rgbaInterface = true;
  // Direct reads colourSamples samples for non-palette pixels, so with fewer it would run into the
  // next pixel or ask for a plane that is not there.
  if (l.samples < l.colourSamples)
    Damaged(L"in its header (" + std::to_wstring(l.samples) + L" samples per pixel)");

  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extra) {
    // The first alpha sample wins and other extras are skipped. For RGB with an unspecified extra
    // and then alpha, i is 1 and alphaSample 4.
    for (uint16_t i = 0; i < extraCount && l.alphaSample < 0; ++i)
      if (extra[i] == EXTRASAMPLE_ASSOCALPHA || extra[i] == EXTRASAMPLE_UNASSALPHA) {
        l.alphaSample = l.colourSamples + i;
        l.associated = extra[i] == EXTRASAMPLE_ASSOCALPHA;
      }
    // A header may list more extras than the pixel has samples; such an alpha is ignored.
    if (l.alphaSample >= l.samples) l.alphaSample = -1;
  }

  // These limits are those of SampleAt and IndexAt; libtiff's RGBA interface does its own
  // unpacking.
  if (!rgbaInterface) {
    if (l.format == SAMPLEFORMAT_IEEEFP) {
      if (l.bits != 32 && l.bits != 64)
        Unsupported(std::to_wstring(l.bits) + L"-bit floating-point samples");
      if (l.palette) Unsupported(L"floating-point palette indices");
      double low = 0, high = 0;
      // The file's range counts only when both ends are present and in order; otherwise 0 to 1
      // stands.
      if (TIFFGetField(tiff, TIFFTAG_SMINSAMPLEVALUE, &low) == 1 &&
          TIFFGetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &high) == 1 && high > low) {
        l.low = low;
        l.high = high;
      }
    } else if (l.format == SAMPLEFORMAT_INT) {
      Unsupported(L"signed integer samples");
    } else if (l.format != SAMPLEFORMAT_UINT && l.format != SAMPLEFORMAT_VOID) {
      Unsupported(L"sample format " + std::to_wstring(l.format));
    }
    if (l.format != SAMPLEFORMAT_IEEEFP && (l.bits < 1 || l.bits > 32))
      Unsupported(std::to_wstring(l.bits) + L"-bit samples");
  }

  int channels = ChannelCount(image.kind);
  bool alpha = l.alphaSample >= 0;
  // Comes before the casts and allocations that use these sizes, and counts alpha as one more
  // channel.
  CheckImageSize(path, l.width, l.height, channels + (alpha ? 1 : 0));
  image.width = static_cast<int>(l.width);
  image.height = static_cast<int>(l.height);
  image.colour.resize(static_cast<size_t>(l.width) * l.height * channels);
  // An alpha plane left empty is how both decoders know there is none to fill.
  if (alpha) image.alpha.resize(static_cast<size_t>(l.width) * l.height);
  KeepMetadata(tiff, path, &image);
  if (rgbaInterface)
    ThroughRgba(l, &image);
  else
    Direct(l, &image);
  return image;
}

}  // namespace

Image ReadTiff(const std::wstring& path) {
  // Declared before file so that it is destroyed after it: closing the TIFF may still report
  // through these handlers.
  TiffMessages messages;
  TiffFile file(path, &messages);
  if (!file.Get())
    Fail(L"cannot read " + path + L": damaged TIFF data in its header (" +
         (messages.Error().empty() ? std::wstring(L"not a TIFF file") : messages.Error()) + L")");
  Image first;
  int page = 0;
  do {
    messages.Clear();
    PageReader reader{path, file.Get(), &messages, page};
    Image image = reader.Read();
    if (page == 0) {
      first = std::move(image);
    } else {
      // Each later page is held against the first, so a CMYK page after an RGB one is refused
      // rather than converted.
      if (image.kind != first.kind)
        Fail(L"unsupported image " + path + L": page " + std::to_wstring(page + 1) + L" is " +
             KindName(image.kind) + L" and page 1 " + KindName(first.kind) +
             L"; the pages of a file must be of one kind");
      // pages holds only the pages after the first: a file of three gives two entries.
      first.pages.push_back(std::move(image));
    }
    ++page;
    // Cleared again so that an error found after the loop can only come from the step to the next
    // directory.
    messages.Clear();
  } while (TIFFReadDirectory(file.Get()));
  // TIFFReadDirectory returns 0 both at the end of the file and on a broken directory; only the
  // message tells them apart. page has been advanced, so it is now the number of pages read.
  if (!messages.Error().empty())
    Fail(L"cannot read " + path + L": damaged TIFF data after page " + std::to_wstring(page) +
         L" (" + messages.Error() + L")");
  return first;
}
