// tests/fxhost/codecs/tiff_input_test.cpp
// TIFF: sample sizes and formats, polarity, layouts, compression, palettes, CMYK,
// alpha, and the kinds libtiff converts to RGB itself.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cmath>
#include <cstring>

namespace {

enum class Oracle { Samples, LibtiffRgba };

struct TiffKind {
  const char* name;
  // planar and predictor hold libtiff's own numbers: planar 1 is interleaved and 2 separate
  // planes, predictor 2 is horizontal differencing. An extra of -1 means no extra sample.
  int photometric, bits, samples, format, planar, extra, compression, predictor, tile;
  // Equal values mean that the kind has no range of its own, and its float samples then run over
  // 0..1.
  double sMin, sMax;
  Oracle oracle;
};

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
    {"palette_4bit", PHOTOMETRIC_PALETTE, 4, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"palette_8bit", PHOTOMETRIC_PALETTE, 8, 1, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_PACKBITS, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_8bit", PHOTOMETRIC_SEPARATED, 8, 4, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_16bit_planar", PHOTOMETRIC_SEPARATED, 16, 4, SAMPLEFORMAT_UINT, 2, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::Samples},
    {"cmyk_alpha", PHOTOMETRIC_SEPARATED, 8, 5, SAMPLEFORMAT_UINT, 1, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW, 1, 0, 0, 0, Oracle::Samples},
    {"rgb_jpeg_compressed", PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_JPEG, 1, 0, 0, 0, Oracle::LibtiffRgba},
    {"ycbcr_8bit", PHOTOMETRIC_YCBCR, 8, 3, SAMPLEFORMAT_UINT, 1, -1, COMPRESSION_NONE, 1, 0, 0, 0, Oracle::LibtiffRgba},
};

// A float sample of the range low..high as 8 bits, rounded and clamped.
uint8_t ScaleFloat(double v, double low, double high) {
  // Adding 0.5 before floor rounds to the nearest level. Over -1..3, a sample of 1 gives
  // floor(127.5 + 0.5) = 128.
  double s = std::floor((v - low) / (high - low) * 255.0 + 0.5);
  return static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

// The value a float case stores for pixel i, channel c: beyond both ends of the
// range too, so that clamping shows, and a fifth of a step above a level, so that
// rounding does not hang on the last bit.
double FloatPattern(size_t i, int c, double low, double high) {
  // The remainder 0..306 becomes -24.8..281.2 steps of 1/255. Remainder 26, for example, gives 1.2
  // steps, which ScaleFloat turns back into level 1 with 0.3 of a step to spare before the next
  // rounding point.
  double t = (static_cast<double>((i * 13 + c * 7) % 307) - 25 + 0.2) / 255.0;  // about -0.1 .. 1.1
  return low + t * (high - low);
}

class TiffKinds : public Codecs, public ::testing::WithParamInterface<TiffKind> {};

TEST_P(TiffKinds, DecodeAsLibtiffDoes) {
  const TiffKind& k = GetParam();
  TiffPage page;
  // 37 x 21 is a multiple of neither 4, 8 nor 16, so rows narrower than a byte per sample end
  // inside a byte, and the last strip is a short one.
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
  page.jpegRgb = k.compression == COMPRESSION_JPEG;
  page.rowsPerStrip = page.jpegRgb ? 16 : 4;  // JPEG strips are whole blocks
  page.sMin = k.sMin;
  page.sMax = k.sMax;
  const bool palette = k.photometric == PHOTOMETRIC_PALETTE;
  if (palette)
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < (1 << k.bits); ++i) page.colormap.push_back(static_cast<uint16_t>((i * 4111 + c * 997) % 65536));
  const double low = k.sMax > k.sMin ? k.sMin : 0, high = k.sMax > k.sMin ? k.sMax : 1;
  // Colour channels without alpha. YCbCr counts as three because its output is expected as RGB.
  const int colours = k.photometric == PHOTOMETRIC_SEPARATED ? 4
                      : k.photometric == PHOTOMETRIC_RGB || k.photometric == PHOTOMETRIC_CIELAB ||
                              k.photometric == PHOTOMETRIC_YCBCR
                          ? 3
                          : 1;
  const bool alpha = k.extra == EXTRASAMPLE_UNASSALPHA || k.extra == EXTRASAMPLE_ASSOCALPHA;
  // Rounded up to whole bytes, as each TIFF row starts on a byte: 37 one-bit samples take (37 + 7)
  // / 8 = 5 bytes.
  const size_t rowBytes = (static_cast<size_t>(page.width) * k.samples * k.bits + 7) / 8;
  page.data.assign(rowBytes * page.height, 0);

  Expected e;
  // CMYK stays CMYK, palette and YCbCr come out as RGB, and both grey polarities come out as
  // min-is-black.
  e.photometric = k.photometric == PHOTOMETRIC_SEPARATED ? PHOTOMETRIC_SEPARATED
                  : colours >= 3 || palette ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  e.samples = (palette ? 3 : colours) + (alpha ? 1 : 0);
  e.alpha = alpha;
  for (int y = 0; y < page.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < page.width; ++x) {
      size_t i = static_cast<size_t>(y) * page.width + x;
      std::vector<uint8_t> px;
      for (int c = 0; c < k.samples; ++c) {
        // Samples are laid out interleaved here even for the planar kinds.
        size_t index = static_cast<size_t>(x) * k.samples + c;
        if (k.format == SAMPLEFORMAT_IEEEFP) {
          double v = FloatPattern(i, c, low, high);
          if (k.bits == 32) {
            float f = static_cast<float>(v);
            memcpy(&row[index * 4], &f, 4);
            // The expectation starts from f, not v, because the narrowed float is what the file
            // holds.
            px.push_back(ScaleFloat(f, low, high));
          } else {
            memcpy(&row[index * 8], &v, 8);
            px.push_back(ScaleFloat(v, low, high));
          }
          continue;
        }
        uint32_t v = Pattern(i, c, k.bits);
        // Every fourth pixel gets zero alpha, to cover the case where premultiplied colour cannot
        // be divided back.
        if (c == k.samples - 1 && k.extra == EXTRASAMPLE_ASSOCALPHA && i % 4 == 0) v = 0;
        PutSample(&row, index, k.bits, v, false);
        // The sum is done in 64 bits, as v * 255 would overflow 32. Adding half the divisor rounds
        // to nearest: 0x7FFFFFFF gives 127 and 0x80000000 gives 128.
        px.push_back(k.bits == 32 ? static_cast<uint8_t>((v * 255ull + 0x7FFFFFFFull) / 0xFFFFFFFFull)
                                  : Scale(v, k.bits));
        if (palette) {
          px.clear();
          // The colour map holds all reds, then all greens, then all blues, so with 4 bits index 5
          // finds its colour at entries 5, 21 and 37. The row keeps the raw index; only the
          // expectation is looked up.
          for (int m = 0; m < 3; ++m) px.push_back(Scale(page.colormap[m * (1 << k.bits) + v], 16));
        }
      }
      // Flipping the first sample is enough, since the min-is-white kinds have just one.
      if (k.photometric == PHOTOMETRIC_MINISWHITE) px[0] = static_cast<uint8_t>(255 - px[0]);
      if (k.extra == EXTRASAMPLE_ASSOCALPHA) {
        // Premultiplied colour back to straight colour, clamped.
        unsigned a = px.back();
        for (int c = 0; c < colours; ++c) {
          // With alpha 100, a colour of 40 becomes (10200 + 50) / 100 = 102, while 200 becomes 510
          // and is clamped to 255. Zero alpha gives black, and alpha itself is left as it is.
          unsigned v = a ? (px[c] * 255u + a / 2) / a : 0;
          px[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
      }
      e.data.insert(e.data.end(), px.begin(), px.end());
    }
    std::copy(row.begin(), row.end(), page.data.begin() + y * rowBytes);
  }
  WriteTiffFile(Path(L"in.tif"), {page});
  // A fatal assertion inside a helper leaves only that helper, so the test has to stop itself
  // here.
  ASSERT_FALSE(HasFatalFailure());
  // JPEG is lossy and YCbCr needs a colour conversion, so the written samples cannot serve as the
  // expected output. Photometric and sample count stay as set above.
  if (k.oracle == Oracle::LibtiffRgba) {
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadTiffRgba(Path(L"in.tif"), &rgba));
    e.data.clear();
    // Takes the first three bytes of each RGBA pixel and drops the alpha.
    for (size_t i = 0; i < rgba.size(); i += 4) e.data.insert(e.data.end(), &rgba[i], &rgba[i + 3]);
  }
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", page.width, page.height, e);
}

// Each table row becomes a test of its own, so a new kind needs only a new row.
INSTANTIATE_TEST_SUITE_P(Files, TiffKinds, ::testing::ValuesIn(kTiffKinds), CaseName<TiffKind>);

}  // namespace
