// tests/fxhost/codecs/png_input_test.cpp
// PNG: every colour type and bit depth.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>

namespace {

// Says how the palette entries are filled. Greys sets red, green and blue of each entry to one
// value, and ColoursWithAlpha also gives the first half of the entries a transparency byte.
enum class Palette { None, Colours, Greys, ColoursWithAlpha };

struct PngKind {
  const char* name;
  int colourType;
  int depth;
  bool interlaced;
  Palette palette;
  bool transparentKey;  // a tRNS colour for grey or RGB
};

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

TEST_P(PngKinds, DecodeAsLibpngDoes) {
  const PngKind& k = GetParam();
  PngPicture picture;
  // 256 by 256 gives 65536 pixels, as many as a 16-bit sample has values. The odd width of 37
  // leaves a partly filled last byte in rows of 1, 2 and 4 bits: 37 one-bit pixels take 5 bytes
  // with 3 bits to spare.
  picture.width = k.depth == 16 ? 256 : 37;
  picture.height = k.depth == 16 ? 256 : 5;
  picture.colourType = k.colourType;
  picture.depth = k.depth;
  picture.interlaced = k.interlaced;
  // libpng's palette type has the colour bit set as well, so a palette of greys must be ruled out
  // by hand: its picture is expected to come out with a single grey sample.
  const bool colour = (k.colourType & PNG_COLOR_MASK_COLOR) && k.palette != Palette::Greys;
  const int stored = k.colourType == PNG_COLOR_TYPE_PALETTE ? 1
                     : k.colourType == PNG_COLOR_TYPE_GRAY ? 1
                     : k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                     : k.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  // Alpha can come from a stored channel, from a key colour or from the palette's transparency
  // table; whichever it is, the output gains one sample.
  const bool alpha = (k.colourType & PNG_COLOR_MASK_ALPHA) || k.transparentKey ||
                     k.palette == Palette::ColoursWithAlpha;
  Expected e;
  e.photometric = colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  e.samples = (colour ? 3 : 1) + (alpha ? 1 : 0);
  e.alpha = alpha;

  // Zero for anything but a palette, so below it also serves as the test for palette pictures.
  const int entries = k.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << k.depth : 0;
  for (int i = 0; i < entries; ++i) {
    // The casts wrap modulo 256: entry 7 gets red 7 * 37 + 11 = 270, stored as 14. As 37 is odd,
    // red differs in every entry, even with 256 of them.
    uint8_t r = static_cast<uint8_t>(i * 37 + 11), g = static_cast<uint8_t>(255 - i * 5),
            b = static_cast<uint8_t>(i * 91 + 3);
    if (k.palette == Palette::Greys) g = b = r;
    picture.palette.insert(picture.palette.end(), {r, g, b});
    // The table stops halfway on purpose: PNG lets tRNS be shorter than the palette, and entries
    // beyond its end are opaque. With 256 entries it holds 128 bytes, entry 10 having alpha 30.
    if (k.palette == Palette::ColoursWithAlpha && i < entries / 2)
      picture.trns.push_back(static_cast<uint8_t>(i * 3));
  }
  const uint32_t key = 77;
  // Three 16-bit values of 77, high byte first, one each for red, green and blue.
  if (k.transparentKey) picture.trns = {0, key, 0, key, 0, key};

  // Rounded up to whole bytes, as each PNG row starts on a byte boundary: 37 pixels of 4 bits are
  // 148 bits, so 19 bytes.
  const size_t rowBytes = (static_cast<size_t>(picture.width) * stored * k.depth + 7) / 8;
  picture.rows.assign(rowBytes * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      size_t i = static_cast<size_t>(y) * picture.width + x;
      std::vector<uint32_t> s;
      // The modulus keeps a palette index below the number of entries, and any other sample within
      // its bit depth.
      for (int c = 0; c < stored; ++c) s.push_back(Pattern(i, c, k.depth) % (entries ? entries : 1u << k.depth));
      // Every third pixel takes the key in all its channels, so transparent pixels are sure to
      // occur whatever the pattern gives.
      if (k.transparentKey && i % 3 == 0)
        for (int c = 0; c < stored; ++c) s[c] = key;
      for (int c = 0; c < stored; ++c) PutSample(&row, x * stored + c, k.depth, s[c], true);
      // The 8-bit pixel libpng's expansion gives.
      if (entries) {
        // The only stored sample is the index, and each entry takes three bytes. For a palette of
        // greys one of the three is enough.
        const uint8_t* rgb = &picture.palette[s[0] * 3];
        if (colour) e.data.insert(e.data.end(), rgb, rgb + 3);
        else e.data.push_back(rgb[0]);
        if (alpha) e.data.push_back(s[0] < picture.trns.size() ? picture.trns[s[0]] : 255);
      } else {
        int colours = colour ? 3 : 1;
        for (int c = 0; c < colours; ++c) e.data.push_back(Scale(s[c], k.depth));
        // The alpha sample follows the colours: s[1] for grey with alpha, s[3] for RGBA.
        if (k.colourType & PNG_COLOR_MASK_ALPHA) e.data.push_back(Scale(s[colours], k.depth));
        if (k.transparentKey) {
          // A pixel is transparent only if every channel equals the key: (77, 77, 5) stays opaque.
          // The samples themselves are compared, since the pattern may hit the key by itself.
          bool keyed = true;
          for (int c = 0; c < colours; ++c) keyed = keyed && s[c] == key;
          e.data.push_back(keyed ? 0 : 255);
        }
      }
    }
    std::copy(row.begin(), row.end(), picture.rows.begin() + y * rowBytes);
  }
  WritePngFile(Path(L"in.png"), picture);
  // A fatal failure inside the helper returns from the helper alone, so the test has to stop here
  // itself.
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", picture.width, picture.height, e);
}

INSTANTIATE_TEST_SUITE_P(Files, PngKinds, ::testing::ValuesIn(kPngKinds), CaseName<PngKind>);

}  // namespace
