// tests/fxhost/codecs/bmp_test.cpp
// BMP: kinds the system decodes wrongly are refused; a grey BMP's sizes are right.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>

namespace {

// Builds BMP files byte by byte or through the system's encoder, runs the program on them and
// compares the outcome with exact pixels or an expected refusal. RleBmp assembles the headers,
// palette and runs from Le32 fields, and the kBmp table drives one parameterised test over good
// and bad run data. The plain tests cover 16-bit input and grey output. In these tests the input
// file must exist before Posterize runs, and the exit code is checked before any output is opened.
std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// An 8-bit RLE BMP of 4 x 2 pixels with a two-colour palette and the given runs.
std::string RleBmp(int height, const std::string& runs) {
  // Palette entries are stored blue, green, red, reserved, so index 0 is red and index 1 is blue.
  // The explicit length 4 keeps the NUL bytes, which would otherwise end the literal.
  std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
  // File header, info header and two palette entries: 14 + 40 + 8 = 62, where the runs start.
  uint32_t offset = 14 + 40 + 8;
  std::string b = "BM" + Le32(offset + static_cast<uint32_t>(runs.size())) + Le32(0) + Le32(offset);
  // A negative height survives the cast as two's complement: -2 is stored as FE FF FF FF, which
  // marks the rows as top-down.
  b += Le32(40) + Le32(4) + Le32(static_cast<uint32_t>(height)) + std::string("\x01\x00\x08\x00", 4) +
       Le32(1) + Le32(static_cast<uint32_t>(runs.size())) + Le32(2835) + Le32(2835) + Le32(2) + Le32(2);
  return b + palette + runs;
}

struct BmpCase {
  const char* name;
  int height;
  std::string runs;
  const char* message;  // empty: decodes
};

// In the runs, 04 01 paints four pixels of index 1, 00 00 ends a row, 00 01 ends the bitmap and 00
// 02 02 00 moves right by two, leaving two pixels unpainted.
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
  // Widens by repeating the top bits in the low ones, so full scale stays 255: 16 becomes 128 | 4
  // = 132, and six bits of 32 become 128 | 2 = 130.
  auto five = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
  auto six = [](unsigned v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
  e.data = {five(31), six(63), five(0), five(0), six(32), five(16)};
  ExpectWritten(L"565.tif", 2, 1, e);
}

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
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
  };
  // Guards the indexing in u32, which reads up to byte 37 of the headers.
  ASSERT_GE(b.size(), 54u);
  // Sizes in the header: two rows of 3 bytes padded to 4.
  const uint32_t stride = 4, pixels = stride * 2;
  EXPECT_EQ(u32(2), b.size()) << "file size field";
  EXPECT_EQ(u32(10), 14u + 40u + 1024u) << "pixel offset";
  EXPECT_EQ(u32(34), pixels) << "image size field";
  EXPECT_EQ(b.size(), 14u + 40u + 1024u + pixels);
  PixelFile read;
  ASSERT_TRUE(ReadWicFile(Path(L"out.bmp"), GUID_WICPixelFormat32bppBGRA, 4, &read));
  EXPECT_EQ(read.bytes, (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255,
                                               4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255}));
}

}  // namespace
