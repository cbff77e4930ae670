// tests/fxhost/codecs/png_output_test.cpp
// PNG output: a palette of the fewest bits for at most 256 colours (with the
// transparency table when there is alpha), truecolour beyond; grey stays grey.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>

namespace {

struct PaletteCase {
  const char* name;
  int colours;
  bool alpha;
  int colourType;  // of the output
  int depth;
};

// The counts sit on both sides of the limits: 2 colours fit 1 bit and 3 need 2, 16 fit 4 bits and
// 17 need 8, 256 fit a palette and 257 do not. Five colours would need 3 bits, which PNG palettes
// do not have, hence 4.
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
    // 7 shares no factor with any count in the table, and the 800 pixels outnumber the largest
    // count, 300, so every colour occurs.
    int n = (i * 7) % c.colours;
    // Red and green wrap at 256, but blue still tells the colours apart: n = 0 gives (0, 0, 255)
    // and n = 256 gives (0, 0, 127). Without that, the 257-colour case would have only 256.
    in.rows.insert(in.rows.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n * 3), static_cast<uint8_t>(255 - n / 2)});
    // Mixes opaque and partly transparent colours: n = 0 to 4 give 255, 40, 80, 255, 160. In the
    // 300-colour case n = 32 wraps to alpha 0, and the colour under it must survive too.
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
    EXPECT_EQ(out.trns.empty(), !c.alpha);
    size_t rowBytes = (static_cast<size_t>(out.width) * out.depth + 7) / 8;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        size_t bit = static_cast<size_t>(x) * out.depth;
        // Indices are packed from the high bits down and do not straddle bytes. At 4 bits, x = 3
        // starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half of the byte.
        unsigned index = (out.rows[y * rowBytes + bit / 8] >> (8 - out.depth - bit % 8)) & ((1u << out.depth) - 1);
        // Checked before the entry is read, so that an index beyond the palette fails the test
        // instead of reading outside the vector.
        ASSERT_LT(index * 3 + 2, out.palette.size());
        pixels.insert(pixels.end(), &out.palette[index * 3], &out.palette[index * 3 + 3]);
        // The table may be shorter than the palette; the entries it leaves out are opaque.
        if (c.alpha) pixels.push_back(index < out.trns.size() ? out.trns[index] : 255);
      }
  } else {
    // Truecolour rows already have the layout of the input, so they compare as they are.
    pixels = out.rows;
  }
  EXPECT_EQ(pixels.size(), static_cast<size_t>(in.width) * in.height * stored);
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
  for (const Large& c : {Large{"truecolour", 1400, 1000, 0, PNG_COLOR_TYPE_RGB},
                         Large{"palette", 2300, 1000, 64, PNG_COLOR_TYPE_PALETTE}}) {
    SCOPED_TRACE(c.name);
    PngPicture in;
    in.width = c.width;
    in.height = c.height;
    in.colourType = PNG_COLOR_TYPE_RGB;
    std::string noise = Noise(c.width * c.height * 3, 11);
    in.rows.assign(noise.begin(), noise.end());
    // Keeping two bits of each byte leaves 0, 85, 170 and 255 per channel, so at most 4 * 4 * 4 =
    // 64 colours and a palette is due.
    if (c.colours)
      for (uint8_t& v : in.rows) v = static_cast<uint8_t>((v & 3) * 85);
    WritePngFile(Path(L"large.png"), in);
    ASSERT_FALSE(HasFatalFailure());
    // Both passes write out.png, so the second needs --overwrite.
    ProcessResult run = Posterize(L"large.png", L"out.png", {L"--overwrite", L"--levels", L"256"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    PngPicture out;
    ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
    EXPECT_EQ(out.colourType, c.colourType);
    std::vector<uint8_t> pixels = out.rows;
    if (out.colourType == PNG_COLOR_TYPE_PALETTE) {
      pixels.clear();
      // Reads one index per byte, which holds for 8-bit indices; the 64 colours are too many for
      // the 16 entries of a 4-bit palette.
      for (uint8_t index : out.rows) pixels.insert(pixels.end(), &out.palette[index * 3], &out.palette[index * 3 + 3]);
    }
    EXPECT_TRUE(pixels == in.rows) << "the pixels differ";
  }
}

TEST_F(Codecs, GreyWithAlphaStaysGreyAndTakesTheGreyOption) {
  PngPicture in;
  in.width = 4;
  in.height = 1;
  in.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  // Pairs of grey and alpha. The greys 127 and 128 lie on either side of the middle.
  in.rows = {10, 255, 127, 0, 128, 77, 250, 200};
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.png", {L"--grey", L"2"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PngPicture out;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
  EXPECT_EQ(out.colourType, PNG_COLOR_TYPE_GRAY_ALPHA);
  // Two grey levels leave 0 and 255: 10 and 127 go down, 128 and 250 go up. The alphas 255, 0, 77
  // and 200 come through unchanged.
  EXPECT_EQ(out.rows, (std::vector<uint8_t>{0, 255, 0, 0, 255, 77, 255, 200}));
}

}  // namespace
