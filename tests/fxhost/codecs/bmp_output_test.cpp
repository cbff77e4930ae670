// tests/fxhost/codecs/bmp_output_test.cpp
// BMP output: a grey BMP's size fields count its palette, and the system reads it back.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>

namespace {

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
