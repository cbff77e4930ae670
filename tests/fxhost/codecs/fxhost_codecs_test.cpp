// tests/fxhost/codecs/fxhost_codecs_test.cpp
// fxhost.exe on files made here through libpng, libjpeg-turbo and libtiff: every pixel
// kind gives the 8-bit pixels the library decodes (16-bit rounded, palettes expanded,
// low-bit greys scaled, associated alpha undone, floats scaled), grey stays grey;
// damaged files fail with a message naming the file; every TIFF page is written; the
// metadata each type holds is carried (and --strip drops it); a PNG of few colours is
// written as a palette image; JPEG output keeps the input's quality and sampling.
//
// The effect runs at 256 levels (unchanged pixels) unless a case says otherwise, and
// pixel results are read back from an uncompressed TIFF written by fxhost.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <png.h>
#include <tiffio.h>

#include "tests/fxhost/codecs/codec_files.h"
#include "tests/fxhost/fxhost_folder.h"
#include "tests/support/case_name.h"

namespace {

// What fxhost must write: samples as a TIFF stores them (RGB order, alpha last).
struct Expected {
  // The defaults describe opaque grey, so a case sets only what differs from that.
  int photometric = PHOTOMETRIC_MINISBLACK;
  int samples = 1;
  // When set, the last of the samples is unassociated alpha; samples already counts it.
  bool alpha = false;
  std::vector<uint8_t> data;
};

// Rounds to nearest by adding half the divisor. In 16 bits, 128 gives (32640 + 32767) / 65535 = 0
// and 129 gives (32895 + 32767) / 65535 = 1, so a decoder that merely drops the low byte shows up.
uint8_t Scale(uint64_t v, int bits) {
  uint64_t top = (1ull << bits) - 1;
  return static_cast<uint8_t>((v * 255 + top / 2) / top);
}

// Maps low to 0 and high to 255 and rounds half up: with a range of -1 to 3, the value 1 lies
// halfway and gives floor(127.5 + 0.5) = 128. The clamp comes before the cast because converting a
// double outside the range of uint8_t is undefined. high must be above low.
uint8_t ScaleFloat(double v, double low, double high) {
  double s = std::floor((v - low) / (high - low) * 255.0 + 0.5);
  return static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

// A sample of up to 16 bits for pixel i, channel c, spread over the whole range.
uint32_t Pattern(size_t i, int c, int bits) {
  // The step 2621 is odd and so shares no factor with 65536: 65536 consecutive pixels give each
  // 16-bit value once per channel. The 256 x 256 PNG cases depend on this.
  if (bits == 16) return static_cast<uint32_t>((i * 2621 + c * 977) % 65536);
  if (bits == 32) return static_cast<uint32_t>(i * 2654435761u + c * 12345u);
  // The i / 5 term shifts the sequence every five pixels, and the channel term keeps the channels
  // of a pixel apart. For 2 bits, pixel 6 and channel 1 give (42 + 3 + 1) % 4 = 2.
  return static_cast<uint32_t>((i * 7 + c * 3 + i / 5) % (1u << bits));
}

// Samples packed MSB first into rows of whole bytes (bits 1, 2, 4, 8, 16 big-endian).
void PutSample(std::vector<uint8_t>* row, size_t index, int bits, uint32_t v, bool bigEndian) {
  // index counts samples from the start of the row, not pixels, so callers multiply by the samples
  // per pixel and add the channel.
  if (bits == 8) {
    (*row)[index] = static_cast<uint8_t>(v);
  } else if (bits == 16) {
    uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
    (*row)[index * 2] = bigEndian ? hi : lo;
    (*row)[index * 2 + 1] = bigEndian ? lo : hi;
  } else if (bits == 32) {
    // The byte order flag has no effect here: the four bytes are stored as they lie in memory.
    memcpy(&(*row)[index * 4], &v, 4);
  } else {
    // Bits are only switched on, so the row must start as zeros. With 4 bits, index 3 starts at
    // bit 12; the value 0xA sets bits 12 and 14, which is 0x0A in the second byte.
    size_t bit = index * bits;
    for (int b = bits - 1; b >= 0; --b, ++bit)
      if ((v >> b) & 1) (*row)[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
  }
}

// The base of the parameterised suites below and of the plain tests. Each case follows the same
// path: write an input file, run fxhost through Posterize, then read the output back with the
// codec library.
class Codecs : public FxhostFolder {
 protected:
  // Runs fxhost on input, writing out (256 levels unless options say otherwise).
  ProcessResult Posterize(const std::wstring& input, const std::wstring& output,
                          std::vector<std::wstring> options = {L"--levels", L"256"}) {
    // The options come first and the two file names last. options is taken by value, so the
    // caller's list stays as it was.
    options.insert(options.end(), {L"--quiet", input, output});
    return Run(options);
  }

  // Layout is checked before content. The fatal checks guard the indexing that follows them: the
  // page count guards pages[0], and the size guards the loop over the samples. They end this
  // helper only, not the test that called it.
  void ExpectWritten(const std::wstring& output, int width, int height, const Expected& e) {
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiffFile(Path(output), &pages));
    ASSERT_EQ(pages.size(), 1u);
    const TiffPage& p = pages[0];
    EXPECT_EQ(p.width, width);
    EXPECT_EQ(p.height, height);
    EXPECT_EQ(p.photometric, e.photometric);
    EXPECT_EQ(p.samples, e.samples);
    EXPECT_EQ(p.bits, 8);
    EXPECT_EQ(p.extra, e.alpha ? EXTRASAMPLE_UNASSALPHA : -1);
    ASSERT_EQ(p.data.size(), e.data.size());
    // Counts all the mismatches but remembers only the first, which gives one short message
    // instead of a dump of two whole images. The right side of the && runs only for differing
    // samples, so differ++ is a true count.
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < e.data.size(); ++i)
      if (p.data[i] != e.data[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << "first at sample " << first << ": " << int(p.data[first])
                          << " instead of " << int(e.data[first]);
  }
};

// ---------------------------------------------------------------------------------
// PNG: every colour type and bit depth.

enum class Palette { None, Colours, Greys, ColoursWithAlpha };

struct PngKind {
  const char* name;
  int colourType;
  int depth;
  // Interlaced cases give the same expected pixels as plain ones; only the order of the data in
  // the file differs.
  bool interlaced;
  Palette palette;
  bool transparentKey;  // a tRNS colour for grey or RGB
};

// Each row becomes one test named after its first field. The low-bit greys and palettes test the
// unpacking, the 16-bit rows the rounding, and the transparent keys the making of an alpha channel
// from a single colour.
const PngKind kPngKinds[] = {
    {"grey_1bit", PNG_COLOR_TYPE_GRAY, 1, false, Palette::None, false},
    {"grey_2bit", PNG_COLOR_TYPE_GRAY, 2, false, Palette::None, false},
    {"grey_4bit", PNG_COLOR_TYPE_GRAY, 4, false, Palette::None, false},
    {"grey_8bit", PNG_COLOR_TYPE_GRAY, 8, false, Palette::None, false},
    {"grey_16bit_every_value", PNG_COLOR_TYPE_GRAY, 16, false, Palette::None, false},
    {"grey_8bit_transparent_key", PNG_COLOR_TYPE_GRAY, 8, false, Palette::None, true},
    {"grey_alpha_8bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, Palette::None, false},
    {"grey_alpha_16bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, Palette::None, false},
    {"rgb_8bit", PNG_COLOR_TYPE_RGB, 8, false, Palette::None, false},
    {"rgb_16bit", PNG_COLOR_TYPE_RGB, 16, false, Palette::None, false},
    {"rgb_8bit_transparent_key", PNG_COLOR_TYPE_RGB, 8, false, Palette::None, true},
    {"rgba_8bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, Palette::None, false},
    {"rgba_16bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, Palette::None, false},
    {"rgb_8bit_interlaced", PNG_COLOR_TYPE_RGB, 8, true, Palette::None, false},
    {"rgba_8bit_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, Palette::None, false},
    {"palette_1bit", PNG_COLOR_TYPE_PALETTE, 1, false, Palette::Colours, false},
    {"palette_2bit", PNG_COLOR_TYPE_PALETTE, 2, false, Palette::Colours, false},
    {"palette_4bit", PNG_COLOR_TYPE_PALETTE, 4, false, Palette::Colours, false},
    {"palette_8bit", PNG_COLOR_TYPE_PALETTE, 8, false, Palette::Colours, false},
    {"palette_8bit_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, Palette::Colours, false},
    {"palette_of_greys_4bit", PNG_COLOR_TYPE_PALETTE, 4, false, Palette::Greys, false},
    {"palette_with_transparency", PNG_COLOR_TYPE_PALETTE, 8, false, Palette::ColoursWithAlpha, false},
};

class PngKinds : public Codecs, public ::testing::WithParamInterface<PngKind> {};

// Builds the stored samples and the expected 8-bit pixels in one pass, so both come from the same
// values, then compares the expectation with what fxhost wrote.
TEST_P(PngKinds, DecodeAsLibpngDoes) {
  const PngKind& k = GetParam();
  PngPicture picture;
  // 256 x 256 pixels are enough for every 16-bit value to occur. The odd width of 37 leaves a
  // partly used last byte in rows packed below 8 bits.
  picture.width = k.depth == 16 ? 256 : 37;
  picture.height = k.depth == 16 ? 256 : 5;
  picture.colourType = k.colourType;
  picture.depth = k.depth;
  picture.interlaced = k.interlaced;
  // The palette colour type has the colour bit set as well, so a palette of greys has to be
  // excluded by hand; it is expected to come out as grey.
  const bool colour = (k.colourType & PNG_COLOR_MASK_COLOR) && k.palette != Palette::Greys;
  // Samples per pixel in the file, where a palette image stores a single index. The number
  // expected in the output is e.samples.
  const int stored = k.colourType == PNG_COLOR_TYPE_PALETTE ? 1
                     : k.colourType == PNG_COLOR_TYPE_GRAY ? 1
                     : k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                     : k.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  // Alpha can come from a channel of its own, from a transparent key or from the palette's alpha
  // table; each of them must add a sample to the output.
  const bool alpha = (k.colourType & PNG_COLOR_MASK_ALPHA) || k.transparentKey ||
                     k.palette == Palette::ColoursWithAlpha;
  Expected e;
  e.photometric = colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  e.samples = (colour ? 3 : 1) + (alpha ? 1 : 0);
  e.alpha = alpha;

  // Zero means the image is not a palette image, and the loops below test it as a flag. Otherwise
  // every index the depth can express gets an entry.
  const int entries = k.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << k.depth : 0;
  for (int i = 0; i < entries; ++i) {
    // The casts keep the low byte, so the formulas wrap in the longer palettes: entry 7 has red 7
    // * 37 + 11 = 270, stored as 14.
    uint8_t r = static_cast<uint8_t>(i * 37 + 11), g = static_cast<uint8_t>(255 - i * 5),
            b = static_cast<uint8_t>(i * 91 + 3);
    if (k.palette == Palette::Greys) g = b = r;
    picture.palette.insert(picture.palette.end(), {r, g, b});
    // Only the first half of the entries gets an alpha. PNG allows a table shorter than the
    // palette, and the entries beyond it count as opaque, so both sides are covered.
    if (k.palette == Palette::ColoursWithAlpha && i < entries / 2)
      picture.trns.push_back(static_cast<uint8_t>(i * 3));
  }
  const uint32_t key = 77;
  // The key as 16-bit big-endian values, one for each possible channel. 77 fits the low byte, so
  // each high byte is 0.
  if (k.transparentKey) picture.trns = {0, key, 0, key, 0, key};

  // Rows take whole bytes: 37 one-bit samples need (37 + 7) / 8 = 5 bytes, the last three bits of
  // which are unused.
  const size_t rowBytes = (static_cast<size_t>(picture.width) * stored * k.depth + 7) / 8;
  picture.rows.assign(rowBytes * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      size_t i = static_cast<size_t>(y) * picture.width + x;
      std::vector<uint32_t> s;
      for (int c = 0; c < stored; ++c) s.push_back(Pattern(i, c, k.depth) % (entries ? entries : 1u << k.depth));
      // Every third pixel takes the key in all its channels, so transparent pixels are sure to
      // occur.
      if (k.transparentKey && i % 3 == 0)
        for (int c = 0; c < stored; ++c) s[c] = key;
      // PNG stores 16-bit samples high byte first, hence the true.
      for (int c = 0; c < stored; ++c) PutSample(&row, x * stored + c, k.depth, s[c], true);
      // The 8-bit pixel libpng's expansion gives.
      if (entries) {
        // The index selects a triple, so it is multiplied by 3. For a palette of greys the three
        // bytes are equal and the first one stands for the pixel.
        const uint8_t* rgb = &picture.palette[s[0] * 3];
        if (colour) e.data.insert(e.data.end(), rgb, rgb + 3);
        else e.data.push_back(rgb[0]);
        // An index beyond the short alpha table is opaque.
        if (alpha) e.data.push_back(s[0] < picture.trns.size() ? picture.trns[s[0]] : 255);
      } else {
        int colours = colour ? 3 : 1;
        for (int c = 0; c < colours; ++c) e.data.push_back(Scale(s[c], k.depth));
        // The alpha sample follows the colours, so its index equals their number: 1 for grey, 3
        // for RGB.
        if (k.colourType & PNG_COLOR_MASK_ALPHA) e.data.push_back(Scale(s[colours], k.depth));
        if (k.transparentKey) {
          // Worked out from the samples rather than from i % 3, because the pattern can produce
          // the key by itself. Such a pixel is transparent as well, and in RGB all three channels
          // have to match.
          bool keyed = true;
          for (int c = 0; c < colours; ++c) keyed = keyed && s[c] == key;
          e.data.push_back(keyed ? 0 : 255);
        }
      }
    }
    std::copy(row.begin(), row.end(), picture.rows.begin() + y * rowBytes);
  }
  WritePngFile(Path(L"in.png"), picture);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", picture.width, picture.height, e);
}

// CaseName turns the name field of a case into the test's name, so the names within one table must
// differ.
INSTANTIATE_TEST_SUITE_P(Files, PngKinds, ::testing::ValuesIn(kPngKinds), CaseName<PngKind>);

// ---------------------------------------------------------------------------------
// TIFF: sample sizes and formats, polarity, layouts, compression, palettes, CMYK,
// alpha, and the kinds libtiff converts to RGB itself.

enum class Oracle { Samples, LibtiffRgba };

struct TiffKind {
  const char* name;
  // The order of these fields is the column order of the table below. extra is -1 for no extra
  // sample, predictor 1 for none, and tile 0 for strips.
  int photometric, bits, samples, format, planar, extra, compression, predictor, tile;
  // Equal values mean that the file states no range; the test then scales floats from 0 to 1.
  double sMin, sMax;
  // Samples computes the expected pixels from the stored values. LibtiffRgba takes them from
  // libtiff's own decode of the input, for kinds whose conversion to RGB is not worked out again
  // here.
  Oracle oracle;
};

// The rows vary one property at a time where they can, and then combine a few, such as 16-bit
// tiled planar data with deflate, where unpacking and reassembly have to work together.
const TiffKind kTiffKinds[] = {
    {"grey_1bit", PHOTOMETRIC_MINISBLACK, 1, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_2bit", PHOTOMETRIC_MINISBLACK, 2, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_4bit", PHOTOMETRIC_MINISBLACK, 4, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_8bit", PHOTOMETRIC_MINISBLACK, 8, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_16bit", PHOTOMETRIC_MINISBLACK, 16, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_32bit_integer", PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_float", PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_IEEEFP, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_double_with_range", PHOTOMETRIC_MINISBLACK, 64, 1, SAMPLEFORMAT_IEEEFP, 1, -1, COMPRESSION_NONE, 1, 0, -1, 3, Oracle::Samples},
    {"grey_1bit_min_is_white", PHOTOMETRIC_MINISWHITE, 1, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_8bit_min_is_white", PHOTOMETRIC_MINISWHITE, 8, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"grey_alpha", PHOTOMETRIC_MINISBLACK, 8, 2, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_8bit", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_16bit_planar", PHOTOMETRIC_RGB, 16, 3, SAMPLEFORMAT_UINT, 2, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_8bit_planar_lzw", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 2, -1, COMPRESSION_LZW, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_8bit_tiled", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 16, 0, 0, Oracle::Samples},
    {"rgb_16bit_tiled_planar_deflate", PHOTOMETRIC_RGB, 16, 3, SAMPLEFORMAT_UINT, 2, -1, COMPRESSION_ADOBE_DEFLATE, 1, 16, 0, 0, Oracle::Samples},
    {"rgb_8bit_lzw_predictor", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_LZW, 2, 0, 0, 0, Oracle::Samples},
    {"rgb_float", PHOTOMETRIC_RGB, 32, 3, SAMPLEFORMAT_IEEEFP, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgba_unassociated", PHOTOMETRIC_RGB, 8, 4, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgba_associated", PHOTOMETRIC_RGB, 8, 4, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"rgba_associated_16bit", PHOTOMETRIC_RGB, 16, 4, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"palette_4bit", PHOTOMETRIC_PALETTE, 4, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"palette_8bit", PHOTOMETRIC_PALETTE, 8, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_PACKBITS, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_8bit", PHOTOMETRIC_SEPARATED, 8, 4, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_16bit_planar", PHOTOMETRIC_SEPARATED, 16, 4, SAMPLEFORMAT_UINT, 2, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_alpha", PHOTOMETRIC_SEPARATED, 8, 5, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_jpeg_compressed", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_JPEG, 1, 0, 0, 0, Oracle::LibtiffRgba},
    {"lab_8bit", PHOTOMETRIC_CIELAB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::LibtiffRgba},
    {"ycbcr_8bit", PHOTOMETRIC_YCBCR, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::LibtiffRgba},
};

// The value a float case stores for pixel i, channel c: beyond both ends of the
// range too, so that clamping shows, and a fifth of a step above a level, so that
// rounding does not hang on the last bit.
double FloatPattern(size_t i, int c, double low, double high) {
  // The remainder runs from 0 to 306, so t * 255 runs from -24.8 to 281.2. A remainder of 125
  // gives 100.2, which rounds to level 100 with room on both sides.
  double t = (static_cast<double>((i * 13 + c * 7) % 307) - 25 + 0.2) / 255.0;  // about -0.1 .. 1.1
  return low + t * (high - low);
}

class TiffKinds : public Codecs, public ::testing::WithParamInterface<TiffKind> {};

// Fills the page and the expected pixels together: each sample is stored at its own depth and its
// 8-bit value is collected in px. Polarity, palette and associated alpha are then undone on px,
// after scaling to 8 bits.
TEST_P(TiffKinds, DecodeAsLibtiffDoes) {
  const TiffKind& k = GetParam();
  TiffPage page;
  page.width = 37;
  page.height = 21;
  page.bits = k.bits;
  page.samples = k.samples;
  page.photometric = k.photometric;
  page.format = k.format;
  page.planar = k.planar;
  page.extra = k.extra;
  page.compression = k.compression;
  page.predictor = k.predictor;
  page.tile = k.tile;
  // Compressed as YCbCr, this case loses precision, which is one reason its expected pixels come
  // from a decode and not from the samples.
  page.jpegRgb = k.compression == COMPRESSION_JPEG;
  page.rowsPerStrip = page.jpegRgb ? 16 : 4;  // JPEG strips are whole blocks
  page.sMin = k.sMin;
  page.sMax = k.sMax;
  const bool palette = k.photometric == PHOTOMETRIC_PALETTE;
  // A TIFF colormap lists all reds, then all greens, then all blues, in 16 bits each. The formula
  // spreads the values, so the scaling to 8 bits is tested too.
  if (palette)
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < (1 << k.bits); ++i) page.colormap.push_back(static_cast<uint16_t>((i * 4111 + c * 997) % 65536));
  // The range that maps to 0 and 255: the one stated in the file if it is a real range, else 0 to
  // 1. The case with doubles uses -1 to 3.
  const double low = k.sMax > k.sMin ? k.sMin : 0, high = k.sMax > k.sMin ? k.sMax : 1;
  // Colour channels only; an alpha sample is counted separately, so cmyk_alpha has 4 here and 5
  // samples.
  const int colours = k.photometric == PHOTOMETRIC_SEPARATED ? 4
                      : k.photometric == PHOTOMETRIC_RGB || k.photometric == PHOTOMETRIC_CIELAB ||
                              k.photometric == PHOTOMETRIC_YCBCR
                          ? 3
                          : 1;
  const bool alpha = k.extra == EXTRASAMPLE_UNASSALPHA || k.extra == EXTRASAMPLE_ASSOCALPHA;
  const size_t rowBytes = (static_cast<size_t>(page.width) * k.samples * k.bits + 7) / 8;
  page.data.assign(rowBytes * page.height, 0);

  Expected e;
  // CMYK stays CMYK in the output, while palettes, Lab and YCbCr become RGB. Min-is-white grey is
  // expected as min-is-black, with its values inverted further down.
  e.photometric = k.photometric == PHOTOMETRIC_SEPARATED ? PHOTOMETRIC_SEPARATED
                  : colours >= 3 || palette ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  // A palette page stores one sample per pixel but is written with three.
  e.samples = (palette ? 3 : colours) + (alpha ? 1 : 0);
  e.alpha = alpha;
  for (int y = 0; y < page.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < page.width; ++x) {
      size_t i = static_cast<size_t>(y) * page.width + x;
      std::vector<uint8_t> px;
      for (int c = 0; c < k.samples; ++c) {
        // The position in an interleaved row, used for planar cases too, because TiffPage holds
        // its data interleaved whatever layout the file gets.
        size_t index = static_cast<size_t>(x) * k.samples + c;
        if (k.format == SAMPLEFORMAT_IEEEFP) {
          double v = FloatPattern(i, c, low, high);
          if (k.bits == 32) {
            // The expected value is computed from the float, not from the double it was made from,
            // because the float is what the file holds.
            float f = static_cast<float>(v);
            memcpy(&row[index * 4], &f, 4);
            px.push_back(ScaleFloat(f, low, high));
          } else {
            memcpy(&row[index * 8], &v, 8);
            px.push_back(ScaleFloat(v, low, high));
          }
          continue;
        }
        uint32_t v = Pattern(i, c, k.bits);
        // The last sample is the alpha. Setting it to 0 for every fourth pixel makes sure that the
        // division by alpha further down meets a zero.
        if (c == k.samples - 1 && k.extra == EXTRASAMPLE_ASSOCALPHA && i % 4 == 0) v = 0;
        // Low byte first for 16-bit samples, which is the native order on Windows and the order
        // TiffPage expects.
        PutSample(&row, index, k.bits, v, false);
        // 255ull widens the product to 64 bits; a 32-bit sample times 255 would not fit in 32.
        px.push_back(k.bits == 32 ? static_cast<uint8_t>((v * 255ull + 0x7FFFFFFFull) / 0xFFFFFFFFull)
                                  : Scale(v, k.bits));
        // Replaces the scaled index by the colour it stands for. Plane m starts at m * 2^bits, so
        // index 5 of an 8-bit palette finds its green at 256 + 5 = 261.
        if (palette) {
          px.clear();
          for (int m = 0; m < 3; ++m) px.push_back(Scale(page.colormap[m * (1 << k.bits) + v], 16));
        }
      }
      // Here 0 means white, so a stored 0 must be written as 255. The table has this polarity only
      // with one sample per pixel, which makes px[0] the whole pixel.
      if (k.photometric == PHOTOMETRIC_MINISWHITE) px[0] = static_cast<uint8_t>(255 - px[0]);
      if (k.extra == EXTRASAMPLE_ASSOCALPHA) {
        // Premultiplied colour back to straight colour, clamped.
        unsigned a = px.back();
        // Colour 60 under alpha 120 gives (15300 + 60) / 120 = 128. The pattern does not keep
        // colours below their alpha, so 200 under 100 gives 510 and is clamped to 255. Alpha 0
        // gives black instead of a division by zero.
        for (int c = 0; c < colours; ++c) {
          unsigned v = a ? (px[c] * 255u + a / 2) / a : 0;
          px[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
      }
      e.data.insert(e.data.end(), px.begin(), px.end());
    }
    std::copy(row.begin(), row.end(), page.data.begin() + y * rowBytes);
  }
  WriteTiffFile(Path(L"in.tif"), {page});
  ASSERT_FALSE(HasFatalFailure());
  // Drops the computed pixels and takes libtiff's RGBA of the same input, three bytes out of every
  // four, since these cases have no alpha. The photometric and sample count set above stay in
  // force.
  if (k.oracle == Oracle::LibtiffRgba) {
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadTiffRgba(Path(L"in.tif"), &rgba));
    e.data.clear();
    for (size_t i = 0; i < rgba.size(); i += 4) e.data.insert(e.data.end(), &rgba[i], &rgba[i + 3]);
  }
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", page.width, page.height, e);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffKinds, ::testing::ValuesIn(kTiffKinds), CaseName<TiffKind>);

// ---------------------------------------------------------------------------------
// JPEG: grey, YCbCr at two samplings, CMYK plain and Adobe-inverted.

struct JpegKind {
  const char* name;
  int components;
  // Luma sampling factors: 2 and 2 halve the chroma in both directions (4:2:0), 1 and 1 keep it in
  // full (4:4:4).
  int lumaH, lumaV;
  bool adobeInverted;
};

const JpegKind kJpegKinds[] = {
    {"grey", 1, 1, 1, false},
    {"rgb_420", 3, 2, 2, false},
    {"rgb_444", 3, 1, 1, false},
    {"cmyk", 4, 1, 1, false},
    {"cmyk_adobe_inverted", 4, 1, 1, true},
};

class JpegKinds : public Codecs, public ::testing::WithParamInterface<JpegKind> {};

// JPEG is lossy, so the samples written are not the ones to expect. The input is decoded through
// libjpeg first, and fxhost has to arrive at the same pixels.
TEST_P(JpegKinds, DecodeAsLibjpegDoes) {
  const JpegKind& k = GetParam();
  JpegPicture picture;
  picture.width = 45;
  picture.height = 19;
  picture.components = k.components;
  picture.lumaH = k.lumaH;
  picture.lumaV = k.lumaV;
  picture.adobeInverted = k.adobeInverted;
  // 45 x 19 is a multiple of neither 8 nor 16, so the blocks at the right and lower edges are only
  // partly used. Each channel rises at its own rate, which would show swapped channels.
  for (int i = 0; i < picture.width * picture.height; ++i)
    for (int c = 0; c < k.components; ++c) picture.samples.push_back(static_cast<uint8_t>((i * (c + 3) + c * 50) % 256));
  WriteJpegFile(Path(L"in.jpg"), picture);
  ASSERT_FALSE(HasFatalFailure());
  JpegPicture decoded;
  ASSERT_TRUE(ReadJpegFile(Path(L"in.jpg"), &decoded));
  ProcessResult run = Posterize(L"in.jpg", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  Expected e;
  // One component is expected as grey, three as RGB and four as CMYK, without a conversion to RGB.
  e.photometric = k.components == 1 ? PHOTOMETRIC_MINISBLACK : k.components == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED;
  e.samples = k.components;
  e.data = decoded.samples;
  ExpectWritten(L"out.tif", picture.width, picture.height, e);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds, ::testing::ValuesIn(kJpegKinds), CaseName<JpegKind>);

// ---------------------------------------------------------------------------------
// Damaged files: an error that names the file and says damaged, and no output.

std::string Noise(int n, int seed) {
  std::string s;
  // Multiplying by an odd constant keeps different seeds apart, and unsigned arithmetic may wrap.
  // The same seed repeats the same bytes, so a failing case can be run again.
  unsigned v = static_cast<unsigned>(seed) * 2654435761u + 1;
  for (int i = 0; i < n; ++i) {
    v = v * 1103515245u + 12345u;
    // Takes the top byte, because the lowest bits of a generator modulo a power of two alternate
    // in very short cycles.
    s.push_back(static_cast<char>(v >> 24));
  }
  return s;
}

// Cut shortens the file, CutAndEndMarker also puts a JPEG end marker behind the cut, and FlipByte
// keeps the length and changes content.
enum class Damage { Cut, CutAndEndMarker, FlipByte };

struct DamageCase {
  const char* name;
  const wchar_t* file;  // in.png, in.jpg or in.tif
  Damage damage;
  // Below zero it is a number of bytes from the end instead of a share. The -12 in the table takes
  // off exactly the IEND chunk of a PNG, so all the pixels are still there.
  double at;            // where, as a share of the file
  const char* message;  // part of the message
};

// The messages tell the stages apart: a cut in the pixel data must report a row, while a missing
// end chunk must be reported as damage after the pixels.
const DamageCase kDamage[] = {
    {"png_cut_at_30_percent", L"in.png", Damage::Cut, 0.3, "damaged PNG data at row"},
    {"png_cut_at_80_percent", L"in.png", Damage::Cut, 0.8, "damaged PNG data at row"},
    {"png_cut_before_the_end_chunk", L"in.png", Damage::Cut, -12, "damaged PNG data after the pixels"},
    {"png_pixel_byte_changed", L"in.png", Damage::FlipByte, 0.5, "damaged PNG data"},
    {"jpeg_cut_at_30_percent", L"in.jpg", Damage::Cut, 0.3, "damaged or unsupported JPEG data at row"},
    {"jpeg_cut_at_90_percent", L"in.jpg", Damage::Cut, 0.9, "damaged or unsupported JPEG data at row"},
    {"jpeg_cut_with_end_marker", L"in.jpg", Damage::CutAndEndMarker, 0.6, "Corrupt JPEG data"},
    {"jpeg_cut_in_the_header", L"in.jpg", Damage::Cut, 0.01, "damaged or unsupported JPEG data"},
    {"tiff_cut_in_the_strips", L"in.tif", Damage::Cut, 0.5, "damaged TIFF data"},
    {"tiff_compressed_strip_changed", L"in.tif", Damage::FlipByte, 0.5, "damaged TIFF data"},
};

class Damaged : public Codecs, public ::testing::WithParamInterface<DamageCase> {};

// Writes a whole file, damages its bytes in place and runs fxhost on it. The test checks the exit
// code, the reason, the file name in the message and the absence of any output.
TEST_P(Damaged, FailsWithTheFileAndTheDamage) {
  const DamageCase& c = GetParam();
  const int w = 64, h = 64;
  // Noise is nearly incompressible, so image data fills most of the PNG and JPEG files, and a cut
  // at a given share falls inside it instead of in a header or trailer.
  std::string noise = Noise(w * h * 3, 7);
  std::wstring input = c.file;
  if (input == L"in.png") {
    PngPicture picture;
    picture.width = w;
    picture.height = h;
    picture.colourType = PNG_COLOR_TYPE_RGB;
    picture.rows.assign(noise.begin(), noise.end());
    WritePngFile(Path(input), picture);
  } else if (input == L"in.jpg") {
    JpegPicture picture;
    picture.width = w;
    picture.height = h;
    picture.samples.assign(noise.begin(), noise.end());
    WriteJpegFile(Path(input), picture);
  } else if (c.damage == Damage::Cut) {
    // Grey in one uncompressed strip: every tag value fits its directory entry, so
    // the directory can be moved in front of the cut.
    TiffPage page;
    page.width = w;
    page.height = h;
    // The strip spans all 64 rows, so it is one run of 4096 bytes and the cut needs to deal with
    // that block only.
    page.rowsPerStrip = h;
    page.data.assign(noise.begin(), noise.begin() + w * h);
    WriteTiffFile(Path(input), {page});
  } else {
    TiffPage page;
    page.width = w;
    page.height = h;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_RGB;
    page.compression = COMPRESSION_LZW;
    // Again one strip for the whole image; the changed bytes therefore hit a single LZW stream.
    page.rowsPerStrip = 64;
    // Smooth rows, so that LZW has codes to lose.
    for (int i = 0; i < w * h * 3; ++i) page.data.push_back(static_cast<uint8_t>(i / 97));
    WriteTiffFile(Path(input), {page});
  }
  // The helpers use fatal assertions, which return from the helper but not from here. Without this
  // check the test would go on to damage a file that was not written properly.
  ASSERT_FALSE(HasFatalFailure());
  std::string bytes = ReadBytes(Path(input));
  // For a negative value the addition wraps in size_t and gives the size less the count, so a file
  // of 5000 bytes would be cut at 4988.
  size_t at = c.at < 0 ? bytes.size() + static_cast<long>(c.at) : static_cast<size_t>(bytes.size() * c.at);
  if (c.damage == Damage::FlipByte) {
    // The TIFF branch finds its place from the file size alone, about a third of the way in and
    // well inside the strip. It changes 16 bytes; the other types have one bit flipped at the
    // given share.
    if (input == L"in.tif") {
      // The strip follows the 8-byte header; change bytes in its middle.
      for (size_t i = 0; i < 16; ++i) bytes[8 + (bytes.size() / 3) + i] ^= 0x5A;
    } else {
      bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    }
  } else if (input == L"in.tif") {
    // The strip cut at the share given, the directory (at the end) kept after it.
    size_t ifd = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
                 static_cast<uint8_t>(bytes[6]) << 16 | static_cast<size_t>(static_cast<uint8_t>(bytes[7])) << 24;
    // A cut beyond the directory offset would leave the strip whole, and the case would test
    // nothing.
    ASSERT_LT(at, ifd);
    // Saved first, because the resize below removes the directory along with the end of the strip.
    std::string directory = bytes.substr(ifd);
    bytes.resize(at);
    // Writes the new position of the directory into header bytes 4 to 7, low byte first. The tags
    // stay readable and still promise a full strip, so the failure must come from the pixel data
    // and not from the header.
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>(at >> (8 * b));
    bytes += directory;
  } else {
    bytes.resize(at);
    // FF D9 ends a JPEG. With it the decoder finds a proper end but too little data, which libjpeg
    // reports as a warning, and the case wants even that to count as a failure.
    if (c.damage == Damage::CutAndEndMarker) bytes += "\xFF\xD9";
  }
  WriteBytes(Path(input), bytes);
  ASSERT_FALSE(HasFatalFailure());

  ProcessResult run = Posterize(input, L"out.tif");
  // 1 is the code for a file that could not be processed; usage errors give 2, as the quality test
  // further down checks.
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  std::string name(input.begin(), input.end());
  EXPECT_NE(run.err.find(name), std::string::npos) << "the message names the file: " << run.err;
  // Only the input may be left in the folder, so an output begun before the damage was found has
  // to be gone.
  EXPECT_EQ(Files(), std::vector<std::wstring>{input}) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(kDamage), CaseName<DamageCase>);

// Files the system's component decodes: the reason in words, never a bare code.
TEST_F(Codecs, DamagedSystemDecodedFilesAreReportedInWords) {
  // A row of 48 x 3 = 144 bytes is already a multiple of 4, so the BMP needs no row padding.
  std::vector<uint8_t> pixels(48 * 48 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13);
  WriteWicFile(Path(L"whole.bmp"), GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 48, 48, pixels);
  ASSERT_FALSE(HasFatalFailure());
  std::string bmp = ReadBytes(Path(L"whole.bmp"));
  // 60 percent keeps the headers and the first part of the pixel rows, so the file is recognised
  // as a BMP but ends too early.
  WriteBytes(Path(L"cut.bmp"), bmp.substr(0, bmp.size() * 6 / 10));
  // The count of 21 is needed because the literal contains zero bytes. The flag byte 0x80
  // announces a table of two colours, six bytes, which swallows the start of the junk; what
  // follows is no GIF block.
  WriteBytes(Path(L"bad.gif"), std::string("GIF89a\x10\x00\x10\x00\x80\x00\x00junkjunk", 21));
  ASSERT_FALSE(HasFatalFailure());
  for (const wchar_t* input : {L"cut.bmp", L"bad.gif"}) {
    std::string name(input, input + wcslen(input));
    SCOPED_TRACE(name);
    ProcessResult run = Posterize(input, L"out.tif");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    // An error code in hexadecimal would contain 0x, which neither file name does, so this search
    // finds only a leaked code.
    EXPECT_EQ(run.err.find("0x"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Call failed"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"bad.gif", L"cut.bmp", L"whole.bmp"}));
}

// ---------------------------------------------------------------------------------
// Multi-page TIFF: every page posterized and written as a page; a one-page type is
// refused with a message.

std::vector<TiffPage> ThreePages(int kindOfThird) {
  std::vector<TiffPage> pages;
  // Each page has its own size, so an output that reused the first page's dimensions would be
  // noticed.
  const int sizes[3][2] = {{5, 3}, {4, 4}, {7, 2}};
  for (int p = 0; p < 3; ++p) {
    TiffPage page;
    page.width = sizes[p][0];
    page.height = sizes[p][1];
    // Only the third page takes the requested kind. Asking for grey thus gives a file with two RGB
    // pages followed by a grey one.
    page.photometric = p == 2 ? kindOfThird : PHOTOMETRIC_RGB;
    page.samples = page.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    for (int i = 0; i < page.width * page.height * page.samples; ++i)
      page.data.push_back(static_cast<uint8_t>(i * 29 + p * 60));
    pages.push_back(page);
  }
  return pages;
}

// Two levels make the effect visible on every page; at 256 levels an untouched copy would pass as
// well.
TEST_F(Codecs, EveryPageOfATiffIsPosterizedAndWritten) {
  std::vector<TiffPage> pages = ThreePages(PHOTOMETRIC_RGB);
  WriteTiffFile(Path(L"in.tif"), pages);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.tif", L"out.tif", {L"--levels", L"2"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<TiffPage> out;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &out));
  // Fatal, because the loop below indexes both lists with the same number.
  ASSERT_EQ(out.size(), pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_EQ(out[p].width, pages[p].width);
    EXPECT_EQ(out[p].height, pages[p].height);
    std::vector<uint8_t> expected;
    // With two levels each sample goes to the nearer end: 127 becomes 0 and 128 becomes 255.
    for (uint8_t v : pages[p].data) expected.push_back(v < 128 ? 0 : 255);
    EXPECT_EQ(out[p].data, expected);
  }
}

TEST_F(Codecs, ManyPagesIntoAOnePageTypeAreRefused) {
  WriteTiffFile(Path(L"in.tif"), ThreePages(PHOTOMETRIC_RGB));
  WriteTiffFile(Path(L"mixed.tif"), ThreePages(PHOTOMETRIC_MINISBLACK));
  ASSERT_FALSE(HasFatalFailure());
  struct Refusal {
    const wchar_t* input;
    const wchar_t* output;
    const char* message;
  };
  // The first two outputs are refused because the type holds one page. The third is a TIFF, which
  // could hold all three, but a grey page may not follow an RGB one.
  for (const Refusal& r : {Refusal{L"in.tif", L"out.png", "the input has 3 pages and PNG holds one"},
                           Refusal{L"in.tif", L"out.jpg", "the input has 3 pages and JPEG holds one"},
                           Refusal{L"mixed.tif", L"out.tif", "page 3 is grey and page 1 RGB"}}) {
    SCOPED_TRACE(r.message);
    ProcessResult run = Posterize(r.input, r.output);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  }
  // Both inputs and nothing else: a refusal must not leave a file holding just the first page.
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.tif", L"mixed.tif"}));
}

// ---------------------------------------------------------------------------------
// Metadata: each kind written into the input here, read back from the output; with
// --strip none of it.


struct MetadataCase {
  const char* name;
  const wchar_t* input;
  const wchar_t* output;
  FileMetadata given;    // written into the input
  FileMetadata carried;  // what the output must hold (without --strip)
  // Set only by the last row of the table, and used only when the input is a TIFF.
  bool bigEndianTiff = false;
};

// Lets a table row name just the fields it sets. All the others keep their defaults, and since
// ExpectSame compares them as well, a row also states what must not appear in the output.
FileMetadata Make(const std::function<void(FileMetadata*)>& fill) {
  FileMetadata m;
  fill(&m);
  return m;
}

// 19 characters, the length ExifBlock requires.
const char kDate[] = "2023:06:14 18:02:33";
// Has to stay above kMetadata, whose initialisers copy it: objects in one source file are
// initialised in the order of their definitions.
const std::vector<uint8_t> kExif = ExifBlock(6, "camera firmware 1.0", kDate);

// The given and the carried block of a row differ where the output type stores a thing in another
// place or unit. They are equal where it passes through unchanged.
const MetadataCase kMetadata[] = {
    {"png_profile", L"in.png", L"out.png", Make([](FileMetadata* m) { m->icc = IccProfile("RGB ", 600); }),
     Make([](FileMetadata* m) { m->icc = IccProfile("RGB ", 600); })},
    {"png_colour_chunks_and_text", L"in.png", L"out.png",
     Make([](FileMetadata* m) {
       // 45455 is 1 / 2.2 times 100000.
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->texts = {{"Title", "Harbour at dusk"}, {"Author", "A. Photographer"}};
     }),
     Make([](FileMetadata* m) {
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->texts = {{"Title", "Harbour at dusk"}, {"Author", "A. Photographer"}};
     })},
    {"png_srgb_resolution_exif", L"in.png", L"out.png",
     Make([](FileMetadata* m) {
       m->srgbIntent = 1;
       // Stands for metric here. The PNG values count pixels per metre, so 11811 is 300 x 39.37,
       // unlike the TIFF and JPEG rows, which count per centimetre.
       m->resolutionUnit = 3;
       m->xResolution = 11811;  // 300 dpi
       // Half the horizontal value, so swapped axes would be noticed.
       m->yResolution = 5906;
       m->exif = kExif;
     }),
     Make([](FileMetadata* m) {
       m->srgbIntent = 1;
       // libpng gives sRGB's own gamma and end points with it.
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->resolutionUnit = 3;
       m->xResolution = 11811;
       m->yResolution = 5906;
       m->exif = kExif;
     })},
    {"jpeg_to_jpeg", L"in.jpg", L"out.jpg",
     Make([](FileMetadata* m) {
       // A marker segment holds at most 65533 bytes, 14 of which go to the ICC label and the part
       // numbers. 70000 bytes therefore need two markers, which fxhost must join on reading and
       // split again on writing.
       m->icc = IccProfile("RGB ", 70000);  // more than one marker
       m->exif = kExif;
       m->comments = {"first comment", "second comment"};
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 150;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 70000);
       m->exif = kExif;
       // Not set in the given block: ReadOutput takes it out of the Exif bytes, where ExifBlock
       // put the 6.
       m->orientation = 6;  // in the Exif block
       m->comments = {"first comment", "second comment"};
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 150;
     })},
    {"jpeg_to_png", L"in.jpg", L"out.png",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       m->comments = {"a comment"};
       m->resolutionUnit = 3;
       m->xResolution = 100;
       m->yResolution = 100;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       // PNG has no comment marker, so the JPEG comment becomes a text with the keyword Comment.
       m->texts = {{"Comment", "a comment"}};
       m->resolutionUnit = 3;
       // 100 per centimetre in the JPEG is 10000 per metre in the PNG.
       m->xResolution = 10000;
       m->yResolution = 10000;
     })},
    {"jpeg_to_tiff", L"in.jpg", L"out.tif",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       m->resolutionUnit = 2;
       m->xResolution = 240;
       m->yResolution = 240;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       // A TIFF keeps the contents of the Exif block as tags of its own, so the row expects the
       // orientation and the date and leaves the raw block empty.
       m->orientation = 6;
       m->exifDate = kDate;  // the Exif IFD as the TIFF's own
       m->resolutionUnit = 2;
       m->xResolution = 240;
       m->yResolution = 240;
     })},
    {"tiff_to_tiff", L"in.tif", L"out.tif",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 8;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 118;
       m->yResolution = 59;
       m->texts = {{"Description", "scanned page"}};
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 8;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 118;
       m->yResolution = 59;
       m->texts = {{"Description", "scanned page"}};
     })},
    {"tiff_to_jpeg", L"in.tif", L"out.jpg",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       // The input has no Exif block, only tags. For a JPEG output fxhost has to build a block
       // from them, and the orientation and date are read back out of it.
       m->orientation = 3;
       m->exifDate = kDate;
       m->resolutionUnit = 2;
       m->xResolution = 72;
       m->yResolution = 72;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 3;
       m->exifDate = kDate;  // as an Exif block
       m->resolutionUnit = 2;
       m->xResolution = 72;
       m->yResolution = 72;
     })},
    {"big_endian_tiff_to_jpeg", L"in.tif", L"out.jpg",
     Make([](FileMetadata* m) {
       // The same conversion from a big-endian file. The output must hold the same values, so a
       // byte order mix-up in the tags or in the Exif directory would change what is read back.
       m->orientation = 5;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 40;
       m->yResolution = 40;
     }),
     Make([](FileMetadata* m) {
       m->orientation = 5;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 40;
       m->yResolution = 40;
     }),
     true},
};

bool EndsWith(const std::wstring& s, const wchar_t* end) {
  std::wstring e = end;
  // The length is compared first; for a shorter string the subtraction would wrap around.
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

class Metadata : public Codecs, public ::testing::WithParamInterface<MetadataCase> {
 protected:
  // Picks the writer by the extension of the input name, and anything but .png and .jpg is written
  // as a TIFF. The pixels are a plain ramp, because only the metadata is compared.
  void WriteInput(const MetadataCase& c) {
    const int w = 6, h = 4;
    if (EndsWith(c.input, L".png")) {
      PngPicture picture;
      picture.width = w;
      picture.height = h;
      picture.colourType = PNG_COLOR_TYPE_RGB;
      for (int i = 0; i < w * h * 3; ++i) picture.rows.push_back(static_cast<uint8_t>(i * 11));
      picture.metadata = c.given;
      WritePngFile(Path(c.input), picture);
    } else if (EndsWith(c.input, L".jpg")) {
      JpegPicture picture;
      picture.width = w;
      picture.height = h;
      for (int i = 0; i < w * h * 3; ++i) picture.samples.push_back(static_cast<uint8_t>(i * 11));
      picture.metadata = c.given;
      WriteJpegFile(Path(c.input), picture);
    } else {
      TiffPage page;
      page.width = w;
      page.height = h;
      page.samples = 3;
      page.photometric = PHOTOMETRIC_RGB;
      for (int i = 0; i < w * h * 3; ++i) page.data.push_back(static_cast<uint8_t>(i * 11));
      page.metadata = c.given;
      page.bigEndian = c.bigEndianTiff;
      WriteTiffFile(Path(c.input), {page});
    }
  }

  // Brings the three file types to one form, so that a single comparison serves them all. It
  // returns a value, so it can use only non-fatal checks: the fatal ones need a void function.
  FileMetadata ReadOutput(const std::wstring& output) {
    if (EndsWith(output, L".png")) {
      PngPicture picture;
      EXPECT_TRUE(ReadPngFile(Path(output), &picture));
      // Only the date is filled in for a PNG. Its orientation stays 0, which is why the rows with
      // PNG output do not list one although their Exif block holds it.
      picture.metadata.exifDate = ExifDateOf(picture.metadata.exif);
      return picture.metadata;
    }
    if (EndsWith(output, L".jpg")) {
      JpegPicture picture;
      EXPECT_TRUE(ReadJpegFile(Path(output), &picture));
      // The orientation of a JPEG is in its Exif block.
      picture.metadata.orientation = ExifOrientationOf(picture.metadata.exif);
      picture.metadata.exifDate = ExifDateOf(picture.metadata.exif);
      return picture.metadata;
    }
    std::vector<TiffPage> pages;
    EXPECT_TRUE(ReadTiffFile(Path(output), &pages));
    // A failed read may leave no page; the comparison then runs against empty metadata instead of
    // indexing an empty list.
    return pages.empty() ? FileMetadata() : pages[0].metadata;
  }
};

// The flag leaves out only the byte comparison of the Exif block. Orientation and date, which come
// out of that block for a JPEG, are still compared.
void ExpectSame(const FileMetadata& got, const FileMetadata& want, bool jpegExifOrientationOnly) {
  EXPECT_EQ(got.icc, want.icc) << "ICC profile";
  if (!jpegExifOrientationOnly) {
    EXPECT_EQ(got.exif, want.exif) << "Exif";
  }
  EXPECT_EQ(got.orientation, want.orientation) << "orientation";
  EXPECT_EQ(got.exifDate, want.exifDate) << "Exif IFD";
  EXPECT_EQ(got.resolutionUnit, want.resolutionUnit) << "resolution unit";
  // A tolerance, because resolutions may be stored as fractions or converted between units and
  // need not come back bit for bit.
  EXPECT_NEAR(got.xResolution, want.xResolution, 0.01) << "x resolution";
  EXPECT_NEAR(got.yResolution, want.yResolution, 0.01) << "y resolution";
  EXPECT_EQ(got.gamma, want.gamma) << "gAMA";
  EXPECT_EQ(got.chromaticities, want.chromaticities) << "cHRM";
  EXPECT_EQ(got.srgbIntent, want.srgbIntent) << "sRGB";
  EXPECT_EQ(got.texts, want.texts) << "texts";
  EXPECT_EQ(got.comments, want.comments) << "comments";
}

// Runs fxhost twice on the same input, once plain and once with --strip. The first output must
// hold the carried block, the second the defaults of FileMetadata.
TEST_P(Metadata, IsCarriedOverAndStripDropsIt) {
  const MetadataCase& c = GetParam();
  WriteInput(c);
  ASSERT_FALSE(HasFatalFailure());
  // True when fxhost has to make the Exif block itself, from the tags of a TIFF. The test cannot
  // know its exact bytes, so it checks only what the block says.
  bool exifMadeHere = c.given.exif.empty() && c.carried.orientation && EndsWith(c.output, L".jpg");
  ProcessResult run = Posterize(c.input, c.output);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  {
    SCOPED_TRACE("kept");
    FileMetadata want = c.carried;
    // Rows that expect a raw Exif block do not repeat its date; it is taken from the block the
    // same way ReadOutput does it.
    if (want.exifDate.empty()) want.exifDate = ExifDateOf(want.exif);
    FileMetadata got = ReadOutput(c.output);
    ExpectSame(got, want, exifMadeHere);
  }
  // Cutting off the three letters of out leaves the extension, so out.png becomes stripped.png.
  // The first output stays in place, and nothing has to be overwritten.
  ProcessResult stripped = Posterize(c.input, L"stripped" + std::wstring(c.output).substr(3),
                                     {L"--levels", L"256", L"--strip"});
  ASSERT_EQ(stripped.exitCode, 0u) << stripped.err;
  {
    SCOPED_TRACE("stripped");
    // The name must be built exactly as in the call above.
    FileMetadata got = ReadOutput(L"stripped" + std::wstring(c.output).substr(3));
    // A JPEG always carries libjpeg's JFIF header (aspect ratio only).
    ExpectSame(got, FileMetadata(), false);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Metadata, ::testing::ValuesIn(kMetadata), CaseName<MetadataCase>);

// ---------------------------------------------------------------------------------
// JPEG output: quality asked for, else the input's, else 90; the input's sampling.

struct QualityCase {
  const char* name;
  const wchar_t* input;  // in.jpg (quality 75, 4:4:4) or in.png
  // Added after --levels 256, so an empty list means fxhost chooses the quality by itself.
  std::vector<std::wstring> options;
  int quality;            // of the output's tables
  int lumaH, lumaV;
};

// The JPEG input uses 75 and full chroma, both unlike the defaults of 90 and 2 x 2. Values that
// are kept can therefore be told from values that are merely the default.
const QualityCase kQuality[] = {
    {"jpeg_input_quality_and_sampling_kept", L"in.jpg", {}, 75, 1, 1},
    {"quality_asked_for", L"in.jpg", {L"--quality", L"40"}, 40, 1, 1},
    {"png_input_default", L"in.png", {}, 90, 2, 2},
    {"png_input_quality_100", L"in.png", {L"--quality=100"}, 100, 2, 2},
};

class JpegQuality : public Codecs, public ::testing::WithParamInterface<QualityCase> {};

// Writes both inputs for every case and lets the case choose one.
TEST_P(JpegQuality, KeepsOrTakesTheQuality) {
  const QualityCase& c = GetParam();
  const int w = 32, h = 16;
  std::string noise = Noise(w * h * 3, 3);
  JpegPicture jpeg;
  jpeg.width = w;
  jpeg.height = h;
  jpeg.quality = 75;
  jpeg.lumaH = jpeg.lumaV = 1;
  jpeg.samples.assign(noise.begin(), noise.end());
  WriteJpegFile(Path(L"in.jpg"), jpeg);
  PngPicture png;
  png.width = w;
  png.height = h;
  png.colourType = PNG_COLOR_TYPE_RGB;
  png.rows.assign(noise.begin(), noise.end());
  WritePngFile(Path(L"in.png"), png);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::wstring> options = {L"--levels", L"256"};
  options.insert(options.end(), c.options.begin(), c.options.end());
  ProcessResult run = Posterize(c.input, L"out.jpg", options);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  JpegPicture out;
  std::vector<unsigned> table;
  ASSERT_TRUE(ReadJpegFile(Path(L"out.jpg"), &out, &table));
  // A JPEG does not record a quality number, only the quantisation tables made from it. The
  // output's luminance table is therefore compared with the one libjpeg makes for the expected
  // quality.
  EXPECT_EQ(table, LumaTableFor(c.quality));
  EXPECT_EQ(out.lumaH, c.lumaH);
  EXPECT_EQ(out.lumaV, c.lumaV);
}

INSTANTIATE_TEST_SUITE_P(Settings, JpegQuality, ::testing::ValuesIn(kQuality), CaseName<QualityCase>);

TEST_F(Codecs, QualityOutsideOneToHundredIsAUsageError) {
  for (const wchar_t* q : {L"0", L"101", L"high", L""}) {
    // The test never creates in.png. Exit code 2 with the message about --quality thus shows that
    // the option is checked before the input is opened.
    ProcessResult run = Run({L"--quality", q, L"in.png", L"out.jpg"});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_NE(run.err.find("--quality wants a JPEG quality from 1 to 100"), std::string::npos) << run.err;
  }
}

// ---------------------------------------------------------------------------------
// PNG output: a palette of the fewest bits for at most 256 colours (with the
// transparency table when there is alpha), truecolour beyond; grey stays grey.

struct PaletteCase {
  const char* name;
  int colours;
  bool alpha;
  int colourType;  // of the output
  // PNG palettes can use 1, 2, 4 or 8 bits per index.
  int depth;
};

// The counts sit on the limits: 16 colours still fit 4 bits and 17 do not, 256 fit a palette and
// 257 do not. Five colours would need 3 bits, which PNG lacks, so they get 4.
const PaletteCase kPalette[] = {
    {"two_colours", 2, false, PNG_COLOR_TYPE_PALETTE, 1},
    {"three_colours", 3, false, PNG_COLOR_TYPE_PALETTE, 2},
    {"sixteen_colours", 16, false, PNG_COLOR_TYPE_PALETTE, 4},
    {"seventeen_colours", 17, false, PNG_COLOR_TYPE_PALETTE, 8},
    {"256_colours", 256, false, PNG_COLOR_TYPE_PALETTE, 8},
    {"257_colours", 257, false, PNG_COLOR_TYPE_RGB, 8},
    {"five_colours_with_alpha", 5, true, PNG_COLOR_TYPE_PALETTE, 4},
    {"300_colours_with_alpha", 300, true, PNG_COLOR_TYPE_RGB_ALPHA, 8},
};

class PaletteOutput : public Codecs, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteOutput, RoundTripsEveryPixel) {
  const PaletteCase& c = GetParam();
  PngPicture in;
  in.width = 40;
  in.height = 20;
  in.colourType = c.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  const int stored = c.alpha ? 4 : 3;
  for (int i = 0; i < in.width * in.height; ++i) {
    // 7 shares no factor with any of the colour counts, so the 800 pixels run through all of them.
    int n = (i * 7) % c.colours;
    // All colours stay distinct beyond 256, where red and green repeat: n = 0 gives blue 255 and n
    // = 256 gives blue 127.
    in.rows.insert(in.rows.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n * 3), static_cast<uint8_t>(255 - n / 2)});
    // Opaque and partly transparent colours are mixed: for five colours the alphas are 255, 40,
    // 80, 255 and 160.
    if (c.alpha) in.rows.push_back(static_cast<uint8_t>(n % 3 == 0 ? 255 : n * 40));
  }
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PngPicture out;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
  EXPECT_EQ(out.colourType, c.colourType);
  EXPECT_EQ(out.depth, c.depth);
  // Expand the indices through the palette and the transparency table.
  std::vector<uint8_t> pixels;
  if (out.colourType == PNG_COLOR_TYPE_PALETTE) {
    // A transparency table must exist exactly when the input has alpha; an opaque palette must not
    // carry one.
    EXPECT_EQ(out.trns.empty(), !c.alpha);
    size_t rowBytes = (static_cast<size_t>(out.width) * out.depth + 7) / 8;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        size_t bit = static_cast<size_t>(x) * out.depth;
        // Indices are packed from the high bits down. At depth 4, pixel 2 starts at bit 8 and is
        // shifted right by 4, while pixel 3 starts at bit 12 and is not shifted. The mask removes
        // the neighbours.
        unsigned index = (out.rows[y * rowBytes + bit / 8] >> (8 - out.depth - bit % 8)) & ((1u << out.depth) - 1);
        // A bad index must fail the test here, before it is used to read beyond the palette.
        ASSERT_LT(index * 3 + 2, out.palette.size());
        pixels.insert(pixels.end(), &out.palette[index * 3], &out.palette[index * 3 + 3]);
        // The table may be shorter than the palette, in which case the missing entries are opaque.
        if (c.alpha) pixels.push_back(index < out.trns.size() ? out.trns[index] : 255);
      }
  } else {
    pixels = out.rows;
  }
  EXPECT_EQ(pixels.size(), static_cast<size_t>(in.width) * in.height * stored);
  // The indices and the order of the palette are left to fxhost; only the expanded pixels have to
  // match the input.
  EXPECT_EQ(pixels, in.rows);
}

INSTANTIATE_TEST_SUITE_P(Colours, PaletteOutput, ::testing::ValuesIn(kPalette), CaseName<PaletteCase>);

// Images whose data is compressed in several bands at once: the joined stream must
// decode (libpng checks its Adler-32 too) to every pixel.
TEST_F(Codecs, LargePngDataSpansSeveralCompressedBands) {
  struct Large {
    const char* name;
    int width, height, colours;  // colours 0: noise (truecolour)
    int colourType;
  };
  // The first image gives 1400 x 1000 x 3 = 4.2 million bytes of samples, the second 2.3 million
  // one-byte indices, so both output paths get plenty of data.
  for (const Large& c : {Large{"truecolour", 1400, 1000, 0, PNG_COLOR_TYPE_RGB},
                         Large{"palette", 2300, 1000, 64, PNG_COLOR_TYPE_PALETTE}}) {
    SCOPED_TRACE(c.name);
    PngPicture in;
    in.width = c.width;
    in.height = c.height;
    in.colourType = PNG_COLOR_TYPE_RGB;
    std::string noise = Noise(c.width * c.height * 3, 11);
    in.rows.assign(noise.begin(), noise.end());
    // Keeps two bits of each byte, which leaves the levels 0, 85, 170 and 255 per channel and so
    // at most 4 x 4 x 4 = 64 colours, few enough for a palette.
    if (c.colours)
      for (uint8_t& v : in.rows) v = static_cast<uint8_t>((v & 3) * 85);
    WritePngFile(Path(L"large.png"), in);
    ASSERT_FALSE(HasFatalFailure());
    // The second image writes to the same out.png, hence --overwrite.
    ProcessResult run = Posterize(L"large.png", L"out.png", {L"--overwrite", L"--levels", L"256"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    PngPicture out;
    ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
    EXPECT_EQ(out.colourType, c.colourType);
    std::vector<uint8_t> pixels = out.rows;
    if (out.colourType == PNG_COLOR_TYPE_PALETTE) {
      pixels.clear();
      // Takes one byte per index. That holds because 64 colours need more than 4 bits, so the
      // output has a depth of 8.
      for (uint8_t index : out.rows) pixels.insert(pixels.end(), &out.palette[index * 3], &out.palette[index * 3 + 3]);
    }
    // A plain comparison, so a failure does not print millions of values.
    EXPECT_TRUE(pixels == in.rows) << "the pixels differ";
  }
}

TEST_F(Codecs, GreyWithAlphaStaysGreyAndTakesTheGreyOption) {
  PngPicture in;
  in.width = 4;
  in.height = 1;
  in.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  // Four pixels of grey and alpha. 127 and 128 lie on the two sides of the threshold, and the
  // alphas range from clear to opaque.
  in.rows = {10, 255, 127, 0, 128, 77, 250, 200};
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  // Naming options replaces the default list, so --levels 256 is not passed here.
  ProcessResult run = Posterize(L"in.png", L"out.png", {L"--grey", L"2"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PngPicture out;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
  EXPECT_EQ(out.colourType, PNG_COLOR_TYPE_GRAY_ALPHA);
  // The greys go to 0 or 255 while the alphas 255, 0, 77 and 200 come back unchanged.
  EXPECT_EQ(out.rows, (std::vector<uint8_t>{0, 255, 0, 0, 255, 77, 255, 200}));
}

// ---------------------------------------------------------------------------------
// BMP: kinds the system decodes wrongly are refused; a grey BMP's sizes are right.

std::string Le32(uint32_t v) {
  // Low byte first, as BMP headers store their numbers.
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// An 8-bit RLE BMP of 4 x 2 pixels with a two-colour palette and the given runs.
std::string RleBmp(int height, const std::string& runs) {
  // Palette entries are blue, green, red and a zero byte, so colour 0 is red and colour 1 is blue.
  // The lengths are given because the literals contain zero bytes.
  std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
  // A 14-byte file header, a 40-byte info header and two palette entries of 4 bytes: the runs
  // start at byte 62.
  uint32_t offset = 14 + 40 + 8;
  std::string b = "BM" + Le32(offset + static_cast<uint32_t>(runs.size())) + Le32(0) + Le32(offset);
  // Width 4, the height, one plane, 8 bits per pixel, then compression 1 for 8-bit RLE. A negative
  // height becomes its two's complement, which marks a bitmap stored from the top row down.
  b += Le32(40) + Le32(4) + Le32(static_cast<uint32_t>(height)) + std::string("\x01\x00\x08\x00", 4) +
       Le32(1) + Le32(static_cast<uint32_t>(runs.size())) + Le32(2835) + Le32(2835) + Le32(2) + Le32(2);
  return b + palette + runs;
}

struct BmpCase {
  const char* name;
  int height;
  // Pairs of a count and a colour. After a zero count, 0 ends the row, 1 ends the bitmap and 2 is
  // a move by the two bytes that follow.
  std::string runs;
  const char* message;  // empty: decodes
};

// The refused rows leave pixels without a value: a move to the right by two, a row ended after two
// of its four pixels, or a bitmap ended after one of its two rows.
const BmpCase kBmp[] = {
    // Bottom row: 4 x colour 1; top row: 4 x colour 0.
    {"rle_bottom_up", 2, std::string("\x04\x01\x00\x00\x04\x00\x00\x01", 8), ""},
    {"rle_top_down", -2, std::string("\x04\x01\x00\x00\x04\x00\x00\x01", 8), "stored top-down"},
    {"rle_skipping_with_a_move", 2, std::string("\x04\x01\x00\x00\x00\x02\x02\x00\x02\x00\x00\x01", 12),
     "runs skip pixels"},
    {"rle_row_ended_early", 2, std::string("\x02\x01\x00\x00\x04\x00\x00\x01", 8), "runs skip pixels"},
    {"rle_bitmap_ended_early", 2, std::string("\x04\x01\x00\x01", 4), "runs skip pixels"},
};

class BmpInput : public Codecs, public ::testing::WithParamInterface<BmpCase> {};

// A refused file must name both the reason and the file. A file that decodes is compared pixel by
// pixel with its rows turned the right way up.
TEST_P(BmpInput, DecodesRightOrIsRefused) {
  const BmpCase& c = GetParam();
  WriteBytes(Path(L"in.bmp"), RleBmp(c.height, c.runs));
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.bmp", L"out.tif");
  if (*c.message) {
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in.bmp"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 3;
  // Top row first: colour 0 (red), then colour 1 (blue).
  for (int i = 0; i < 4; ++i) e.data.insert(e.data.end(), {255, 0, 0});
  for (int i = 0; i < 4; ++i) e.data.insert(e.data.end(), {0, 0, 255});
  ExpectWritten(L"out.tif", 4, 2, e);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpInput, ::testing::ValuesIn(kBmp), CaseName<BmpCase>);

TEST_F(Codecs, SixteenBitBmpDecodes) {
  // 565: red 31, green 63, blue 0 | red 0, green 32, blue 16.
  WriteWicFile(Path(L"565.bmp"), GUID_ContainerFormatBmp, GUID_WICPixelFormat16bppBGR565, 2, 1,
               {0xE0, 0xFF, 0x10, 0x04});
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"565.bmp", L"565.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 3;
  // Widening repeats the top bits at the bottom, so the largest value reaches 255: 31 gives 248 +
  // 7. In the same way five(16) is 128 + 4 = 132 and six(32) is 128 + 2 = 130.
  auto five = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
  auto six = [](unsigned v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
  e.data = {five(31), six(63), five(0), five(0), six(32), five(16)};
  ExpectWritten(L"565.tif", 2, 1, e);
}

// A grey image is written as an 8-bit BMP with a palette of 256 entries of 4 bytes. Those 1024
// bytes must be counted both in the file size and in the pixel offset.
TEST_F(Codecs, GreyBmpCountsItsPaletteInEverySize) {
  PngPicture in;
  in.width = 3;
  in.height = 2;
  in.colourType = PNG_COLOR_TYPE_GRAY;
  in.rows = {1, 2, 3, 4, 5, 6};
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.bmp");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::string b = ReadBytes(Path(L"out.bmp"));
  // Each byte goes through uint8_t first, because a char of 0x80 or more would be sign-extended
  // and spoil the higher bytes.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
  };
  // 14 + 40 bytes of headers, which covers every field read below; the last one ends at byte 38.
  ASSERT_GE(b.size(), 54u);
  // Sizes in the header: two rows of 3 bytes padded to 4.
  const uint32_t stride = 4, pixels = stride * 2;
  // The fields sit at fixed places in the headers: the file size at 2, the pixel offset at 10 and
  // the image size at 34.
  EXPECT_EQ(u32(2), b.size()) << "file size field";
  EXPECT_EQ(u32(10), 14u + 40u + 1024u) << "pixel offset";
  EXPECT_EQ(u32(34), pixels) << "image size field";
  EXPECT_EQ(b.size(), 14u + 40u + 1024u + pixels);
  PixelFile read;
  ASSERT_TRUE(ReadWicFile(Path(L"out.bmp"), GUID_WICPixelFormat32bppBGRA, 4, &read));
  // Read back through the system's decoder, each grey appears in all three colour channels with
  // full alpha, top row first, so the palette must map every index to its own grey.
  EXPECT_EQ(read.bytes, (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255,
                                               4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255}));
}

}  // namespace
