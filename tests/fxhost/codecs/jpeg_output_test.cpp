// tests/fxhost/codecs/jpeg_output_test.cpp
// JPEG output: quality asked for, else the input's, else 90; the input's sampling.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>

namespace {

struct QualityCase {
  const char* name;
  const wchar_t* input;  // in.jpg (quality 75, 4:4:4) or in.png
  std::vector<std::wstring> options;
  int quality;            // of the output's tables
  int lumaH, lumaV;
};

const QualityCase kQuality[] = {
    {"jpeg_input_quality_and_sampling_kept", L"in.jpg", {}, 75, 1, 1},
    {"quality_asked_for", L"in.jpg", {L"--quality", L"40"}, 40, 1, 1},
    {"png_input_default", L"in.png", {}, 90, 2, 2},
    {"png_input_quality_100", L"in.png", {L"--quality=100"}, 100, 2, 2},
};

class JpegQuality : public Codecs, public ::testing::WithParamInterface<QualityCase> {};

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
  EXPECT_EQ(table, LumaTableFor(c.quality));
  EXPECT_EQ(out.lumaH, c.lumaH);
  EXPECT_EQ(out.lumaV, c.lumaV);
}

INSTANTIATE_TEST_SUITE_P(Settings, JpegQuality, ::testing::ValuesIn(kQuality), CaseName<QualityCase>);

TEST_F(Codecs, QualityOutsideOneToHundredIsAUsageError) {
  for (const wchar_t* q : {L"0", L"101", L"high", L""}) {
    ProcessResult run = Run({L"--quality", q, L"in.png", L"out.jpg"});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_NE(run.err.find("--quality wants a JPEG quality from 1 to 100"), std::string::npos) << run.err;
  }
}

}  // namespace
