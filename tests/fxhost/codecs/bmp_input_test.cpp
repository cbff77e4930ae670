// tests/fxhost/codecs/bmp_input_test.cpp
// BMP input: files written here byte by byte in every header kind, bit depth, bit-field
// layout and run-length encoding, read by fxhost and compared pixel by pixel with what
// was written; damaged files are refused with a message naming them; resolution and an
// embedded profile are carried to the output.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include "tests/fxhost/codecs/bmp_files.h"

namespace {

// What the reader must give: pixels 0xAARRGGBB, top row first.
struct Picture {
  int width = 0, height = 0;
  bool grey = false;
  bool alpha = false;
  std::vector<uint32_t> pixels;
};

struct BmpCase {
  std::string name;
  BmpFile file;
  Picture want;
  std::string message;  // a refusal: part of the message
};

void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

const uint32_t kOpaque = 0xFF000000u;

// A value for pixel i that differs from its neighbours, below top.
uint32_t Value(size_t i, uint32_t top) {
  return static_cast<uint32_t>((i * 2654435761u + i / 3 * 40503u + 7) % top);
}

std::vector<uint32_t> Colours(size_t n) {
  std::vector<uint32_t> palette;
  for (uint32_t k = 0; k < n; ++k)
    palette.push_back(((k * 53 + 17) & 0xFF) << 16 | ((k * 101 + 5) & 0xFF) << 8 | ((k * 197 + 77) & 0xFF));
  return palette;
}

std::vector<uint32_t> Greys(size_t n) {
  std::vector<uint32_t> palette;
  for (uint32_t k = 0; k < n; ++k) palette.push_back((k * 255 / static_cast<uint32_t>(n - 1)) * 0x010101u);
  return palette;
}

// A case of w x h pixels at bits, its data still to be given.
BmpCase Sized(const std::string& name, uint32_t headerSize, int w, int h, int bits, bool topDown) {
  BmpCase c;
  c.name = name;
  c.file.headerSize = headerSize;
  c.file.width = w;
  c.file.height = topDown ? -h : h;
  c.file.bits = bits;
  c.want.width = w;
  c.want.height = h;
  return c;
}

// An indexed file of 7 x 3 at bits, its indexes spread over the palette.
BmpCase Paletted(const std::string& name, uint32_t headerSize, int bits, const std::vector<uint32_t>& palette,
                 bool countGiven, bool topDown = false) {
  const int w = 7, h = 3;
  BmpCase c = Sized(name, headerSize, w, h, bits, topDown);
  c.file.palette = palette;
  c.file.coloursUsed = countGiven ? static_cast<uint32_t>(palette.size()) : 0;
  std::vector<uint32_t> indexes;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) indexes.push_back(Value(i, static_cast<uint32_t>(palette.size())));
  c.file.pixels = PackRows(indexes, w, bits, topDown);
  c.want.grey = true;
  for (uint32_t p : palette) c.want.grey = c.want.grey && p % 0x010101u == 0 && p / 0x010101u <= 0xFF;
  for (uint32_t i : indexes) c.want.pixels.push_back(kOpaque | palette[i]);
  return c;
}

int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask >> s & 1)) ++s;
  return s;
}

int Width(uint32_t mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// A field of word under mask as 8 bits, rounded; 0 for an empty mask.
uint32_t Field(uint32_t word, uint32_t mask) {
  if (!mask) return 0;
  return Scale((word & mask) >> Shift(mask), Width(mask));
}

// A 16- or 32-bit file of words under masks (alpha mask 0: none).
BmpCase Fields(const std::string& name, uint32_t headerSize, int bits, uint32_t compression,
               std::vector<uint32_t> masks, bool topDown = false) {
  const int w = 5, h = 3;
  BmpCase c = Sized(name, headerSize, w, h, bits, topDown);
  c.file.compression = compression;
  if (compression != kBmpRgb)
    for (int i = 0; i < 4; ++i) c.file.masks[i] = masks[i];
  std::vector<uint32_t> words;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    words.push_back(bits == 16 ? Value(i, 0x10000) : Value(i, 0xFFFFFFF1u) * 2654435761u);
  c.file.pixels = PackRows(words, w, bits, topDown);
  c.want.alpha = masks[3] != 0;
  for (uint32_t word : words)
    c.want.pixels.push_back((c.want.alpha ? Field(word, masks[3]) << 24 : kOpaque) | Field(word, masks[0]) << 16 |
                            Field(word, masks[1]) << 8 | Field(word, masks[2]));
  return c;
}

BmpCase TrueColour(const std::string& name, uint32_t headerSize, bool topDown) {
  BmpCase c = Fields(name, headerSize, 32, kBmpRgb, {0xFF0000, 0xFF00, 0xFF, 0});
  std::vector<uint32_t> rgb;
  for (uint32_t p : c.want.pixels) rgb.push_back(p & 0xFFFFFF);
  c.file.bits = 24;
  c.file.height = topDown ? -c.want.height : c.want.height;
  c.file.pixels = PackRows(rgb, c.want.width, 24, topDown);
  return c;
}

// A run-length file of 5 x rows[] pixels with four colours; rows top first, 'T' for
// a pixel the runs skip (it keeps the first palette entry), else the index.
BmpCase Runs(const std::string& name, int bits, const std::string& data, const std::vector<std::string>& rows,
             const std::vector<uint32_t>& palette = Colours(4)) {
  BmpCase c = Sized(name, 40, 5, static_cast<int>(rows.size()), bits, false);
  c.file.compression = bits == 8 ? kBmpRle8 : kBmpRle4;
  c.file.palette = palette;
  c.file.coloursUsed = static_cast<uint32_t>(palette.size());
  c.file.pixels = data;
  c.want.grey = palette == Greys(palette.size());
  for (const std::string& row : rows)
    for (char p : row) c.want.pixels.push_back(kOpaque | palette[p == 'T' ? 0 : p - '0']);
  return c;
}

BmpCase Refused(BmpCase c, const std::string& message) {
  c.name = "refused_" + c.name;
  c.message = message;
  return c;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

std::vector<BmpCase> Cases() {
  std::vector<BmpCase> cases = {
      // Palettes of every header kind and depth; greys only read as grey.
      Paletted("core_1_bit", 12, 1, Colours(2), false),
      Paletted("core_8_bit_greys", 12, 8, Greys(256), false),
      Paletted("info_1_bit_black_and_white", 40, 1, Greys(2), true),
      Paletted("info_2_bit", 40, 2, Colours(4), false),
      Paletted("info_4_bit_five_colours", 40, 4, Colours(5), true),
      Paletted("info_8_bit_count_zero_means_256", 40, 8, Colours(256), false),
      Paletted("info_8_bit_top_down", 40, 8, Colours(12), true, true),
      Paletted("os2_64_byte_header", 64, 8, Colours(20), true),
      Paletted("os2_16_byte_header", 16, 4, Colours(16), false),
      Paletted("v4_8_bit", 108, 8, Colours(30), true),
      Paletted("v5_4_bit_greys", 124, 4, Greys(16), true),
      // Direct colour.
      TrueColour("info_24_bit", 40, false),
      TrueColour("core_24_bit", 12, false),
      TrueColour("info_24_bit_top_down", 40, true),
      Fields("rgb_16_bit_is_555", 40, 16, kBmpRgb, {0x7C00, 0x3E0, 0x1F, 0}),
      Fields("rgb_32_bit_fourth_bytes_ignored", 40, 32, kBmpRgb, {0xFF0000, 0xFF00, 0xFF, 0}),
      Fields("fields_565", 40, 16, kBmpBitFields, {0xF800, 0x7E0, 0x1F, 0}),
      Fields("fields_555_v4_top_down", 108, 16, kBmpBitFields, {0x7C00, 0x3E0, 0x1F, 0}, true),
      Fields("fields_4444_alpha_v5", 124, 16, kBmpBitFields, {0xF00, 0xF0, 0xF, 0xF000}),
      Fields("alpha_fields_1555", 40, 16, kBmpAlphaBitFields, {0x7C00, 0x3E0, 0x1F, 0x8000}),
      Fields("fields_231_52_byte_header", 52, 16, kBmpBitFields, {0x30, 0xE, 0x1, 0}),
      Fields("fields_8888_alpha_v5", 124, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
      Fields("fields_888_52_byte_header", 52, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0}),
      Fields("fields_rgba_56_byte_header", 56, 32, kBmpBitFields, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}),
      Fields("fields_10_10_10_v4", 108, 32, kBmpBitFields, {0x3FF00000, 0xFFC00, 0x3FF, 0}),
      Fields("fields_11_11_10_v5", 124, 32, kBmpBitFields, {0xFFE00000, 0x1FFC00, 0x3FF, 0}),
      // Runs: bottom row first in the data.
      Runs("rle8_whole", 8,
           Bytes({2, 1, 0, 3, 2, 3, 2, 0, 0, 0,   // 1 1 | absolute 2 3 2, padded | end of line
                  5, 3, 0, 1}),                   // 3 x 5 | end of bitmap
           {"33333", "11232"}),
      Runs("rle8_skipping", 8,
           Bytes({2, 1, 0, 3, 2, 3, 2, 0, 0, 0,   // bottom row whole
                  1, 3, 0, 2, 1, 1,               // 3, then a move right 1 and up 1
                  3, 0, 0, 1}),                   // 0 0 0 on the top row, end of bitmap
           {"TT000", "3TTTT", "11232"}),
      Runs("rle8_lines_ended_early", 8,
           Bytes({2, 2, 0, 0,                     // 2 2, end of line
                  0, 2, 3, 0, 4, 1, 0, 1}),       // move right 3, 1 1 1 1 (the last beyond the row)
           {"TTT11", "22TTT"}),
      Runs("rle8_greys_skipping", 8, Bytes({3, 2, 0, 0, 1, 3, 0, 1}), {"3TTTT", "222TT"}, Greys(4)),
      Runs("rle4_whole", 4,
           Bytes({5, 0x12, 0, 0,                  // 1 2 1 2 1, end of line
                  0, 5, 0x30, 0x21, 0x00, 0,      // absolute 3 0 2 1 0, padded
                  0, 1}),
           {"30210", "12121"}),
      Runs("rle4_skipping", 4,
           Bytes({4, 0x33, 0, 2, 1, 0,            // 3 3 3 3, a move right 1
                  0, 0, 0, 3, 0x12, 0x30, 0, 1}), // end of line, absolute 1 2 3, end of bitmap
           {"123TT", "3333T"}),
  };

  // Alpha bytes all zero: the common sign of a writer that left them unset.
  BmpCase zeroAlpha = Fields("fields_zero_alpha_is_opaque", 124, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  zeroAlpha.want = Fields("", 124, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0}).want;
  for (size_t i = 3; i < zeroAlpha.file.pixels.size(); i += 4) zeroAlpha.file.pixels[i] = 0;
  for (uint32_t& p : zeroAlpha.want.pixels) p = kOpaque | (p & 0xFFFFFF);
  cases.push_back(zeroAlpha);

  // A palette beside direct colour is passed over.
  BmpCase suggested = Fields("fields_565_with_a_palette", 40, 16, kBmpBitFields, {0xF800, 0x7E0, 0x1F, 0});
  suggested.file.palette = Colours(3);
  suggested.file.coloursUsed = 3;
  cases.push_back(suggested);

  // OS/2's 24-bit runs: a count and one BGR colour, or a count of colours as stored.
  BmpCase rle24 = Sized("os2_rle24", 64, 5, 2, 24, false);
  rle24.file.compression = 4;
  rle24.file.pixels = Bytes({2, 0x10, 0x20, 0x30, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,  // bottom row
                             1, 0xAA, 0xBB, 0xCC, 0, 1});  // one pixel, end of bitmap
  rle24.want.pixels = {kOpaque | 0xCCBBAA, kOpaque, kOpaque, kOpaque, kOpaque,
                       kOpaque | 0x302010, kOpaque | 0x302010, kOpaque | 0x030201, kOpaque | 0x060504, kOpaque | 0x090807};
  cases.push_back(rle24);

  // Pixels after a gap: the offset, not the palette's end, says where they start.
  BmpCase gap = Paletted("pixels_after_a_gap", 40, 8, Colours(9), true);
  gap.file.pixels = "gap!" + gap.file.pixels;
  gap.file.offsetShift = 4;
  cases.push_back(gap);

  // Refusals.
  BmpCase beyond = Paletted("index_beyond_palette", 40, 8, Colours(4), true);
  beyond.file.pixels[5] = 9;
  cases.push_back(Refused(beyond, "index 9 is beyond its palette of 4 colours"));
  cases.push_back(Refused(Runs("rle_index_beyond_palette", 8, Bytes({5, 6, 0, 1}), {"TTTTT"}, Colours(2)),
                          "index 6 is beyond its palette of 2 colours"));
  BmpCase inside = Paletted("data_inside_palette", 40, 8, Colours(16), true);
  inside.file.offsetShift = -8 * 4;  // the last 8 colours are pixel data
  cases.push_back(Refused(inside, "pixel data starts inside its palette"));
  BmpCase headers = Paletted("data_inside_headers", 40, 8, Colours(4), true);
  headers.file.offsetShift = -(4 * 4 + 8);
  cases.push_back(Refused(headers, "pixel data starts inside its headers"));
  BmpCase cut = TrueColour("cut_pixels", 40, false);
  cut.file.pixels.resize(cut.file.pixels.size() / 2);
  cases.push_back(Refused(cut, "the file is cut short"));
  BmpCase cutRuns = Runs("cut_runs", 8, Bytes({2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 5}), {"TTTTT", "TTTTT"});
  cases.push_back(Refused(cutRuns, "the file is cut short"));
  BmpCase large = TrueColour("too_large", 40, false);
  large.file.width = 100000;
  large.file.height = 100000;
  cases.push_back(Refused(large, "is too large"));
  BmpCase overflow = Fields("sizes_overflow", 124, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0});
  overflow.file.width = 0x7FFFFFFF;
  overflow.file.height = -0x7FFFFFFF;
  cases.push_back(Refused(overflow, "is too large"));
  BmpCase negative = TrueColour("negative_width", 40, false);
  negative.file.width = -5;
  cases.push_back(Refused(negative, "width of -5"));
  BmpCase topDownRuns = Runs("rle_top_down", 8, Bytes({5, 1, 0, 1}), {"11111"});
  topDownRuns.file.height = -1;
  cases.push_back(Refused(topDownRuns, "stored top-down"));
  BmpCase rleDepth = Runs("rle8_at_4_bits", 8, Bytes({5, 1, 0, 1}), {"11111"});
  rleDepth.file.bits = 4;
  cases.push_back(Refused(rleDepth, "8-bit run-length encoding with 4 bits per pixel"));
  cases.push_back(Refused(Fields("mask_with_a_gap", 40, 16, kBmpBitFields, {0xF0F0, 0x0F00, 0x000F, 0}),
                          "red bit mask 0x0000F0F0 is not one run of bits"));
  cases.push_back(Refused(Fields("mask_beyond_16_bits", 40, 16, kBmpBitFields, {0x1F0000, 0x7E0, 0x1F, 0}),
                          "red bit mask 0x001F0000 lies outside its 16 bits"));
  BmpCase oddDepth = Paletted("seven_bits", 40, 8, Colours(4), true);
  oddDepth.file.bits = 7;
  cases.push_back(Refused(oddDepth, "7 bits per pixel"));
  BmpCase jpeg = TrueColour("jpeg_inside", 40, false);
  jpeg.file.compression = kBmpJpeg;
  cases.push_back(Refused(jpeg, "holds a JPEG"));
  BmpCase header = TrueColour("unknown_header", 40, false);
  header.file.headerSize = 100;
  cases.push_back(Refused(header, "header of 100 bytes"));
  return cases;
}

Expected Samples(const Picture& p) {
  Expected e;
  e.photometric = p.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
  e.alpha = p.alpha;
  e.samples = (p.grey ? 1 : 3) + (p.alpha ? 1 : 0);
  for (uint32_t c : p.pixels) {
    if (p.grey) {
      e.data.push_back(static_cast<uint8_t>(c));
    } else {
      e.data.insert(e.data.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
    if (p.alpha) e.data.push_back(static_cast<uint8_t>(c >> 24));
  }
  return e;
}

class BmpInput : public Codecs, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(BmpInput, GivesThePixelsWrittenOrIsRefused) {
  const BmpCase& c = GetParam();
  WriteBytes(Path(L"in.bmp"), EncodeBmp(c.file));
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.bmp", L"out.tif");
  if (!c.message.empty()) {
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in.bmp"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", c.want.width, c.want.height, Samples(c.want));
}

INSTANTIATE_TEST_SUITE_P(Files, BmpInput, ::testing::ValuesIn(Cases()), CaseName<BmpCase>);

TEST_F(Codecs, BmpFieldsScaleToTheNearestEightBitValue) {
  // 565 words: full red; half-way red, green and blue. 10 bits: values on either side
  // of a rounding step.
  BmpFile f;
  f.width = 2;
  f.height = 1;
  f.bits = 16;
  f.compression = kBmpBitFields;
  f.masks[0] = 0xF800;
  f.masks[1] = 0x7E0;
  f.masks[2] = 0x1F;
  f.pixels = PackRows({0xF800, 16u << 11 | 32u << 5 | 16u}, 2, 16, false);
  WriteBytes(Path(L"565.bmp"), EncodeBmp(f));
  f.bits = 32;
  f.masks[0] = 0x3FF00000;
  f.masks[1] = 0xFFC00;
  f.masks[2] = 0x3FF;
  f.pixels = PackRows({512u << 20 | 1023u << 10, 2u << 20 | 3u}, 2, 32, false);
  WriteBytes(Path(L"101010.bmp"), EncodeBmp(f));
  ASSERT_FALSE(HasFatalFailure());
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 3;
  ProcessResult run = Posterize(L"565.bmp", L"565.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  e.data = {255, 0, 0, 132, 130, 132};  // 16 * 255 / 31 = 131.6, 32 * 255 / 63 = 129.5
  ExpectWritten(L"565.tif", 2, 1, e);
  run = Posterize(L"101010.bmp", L"101010.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  e.data = {128, 255, 0, 0, 0, 1};  // 512 * 255 / 1023 = 127.6; 2 -> 0.498, 3 -> 0.748
  ExpectWritten(L"101010.tif", 2, 1, e);
}

TEST_F(Codecs, BmpResolutionAndProfileAreCarried) {
  BmpCase c = Fields("metadata", 124, 32, kBmpBitFields, {0xFF0000, 0xFF00, 0xFF, 0});
  c.file.xPerMetre = 11811;  // 300 dpi
  c.file.yPerMetre = 5906;
  std::vector<uint8_t> icc = IccProfile("RGB ", 600);
  c.file.icc = icc;
  WriteBytes(Path(L"in.bmp"), EncodeBmp(c.file));
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.bmp", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", c.want.width, c.want.height, Samples(c.want));
  std::vector<TiffPage> pages;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &pages));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].metadata.icc, icc);
  EXPECT_EQ(pages[0].metadata.resolutionUnit, RESUNIT_CENTIMETER);
  EXPECT_NEAR(pages[0].metadata.xResolution, 118.11, 0.001);
  EXPECT_NEAR(pages[0].metadata.yResolution, 59.06, 0.001);
}

TEST_F(Codecs, BmpGreysUnderAColourProfileStayColour) {
  BmpCase c = Paletted("greys", 124, 4, Greys(16), true);
  c.file.icc = IccProfile("RGB ", 300);
  c.want.grey = false;
  WriteBytes(Path(L"in.bmp"), EncodeBmp(c.file));
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.bmp", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PngPicture out;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
  EXPECT_EQ(out.metadata.icc, c.file.icc);
  run = Posterize(L"in.bmp", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", c.want.width, c.want.height, Samples(c.want));
}

}  // namespace
