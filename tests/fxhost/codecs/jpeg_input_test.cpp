// tests/fxhost/codecs/jpeg_input_test.cpp
// JPEG: grey, YCbCr at two samplings, CMYK plain and Adobe-inverted.
#include "tests/fxhost/codecs/codecs_fixture.h"

namespace {

struct JpegKind {
  const char* name;
  int components;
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

TEST_P(JpegKinds, DecodeAsLibjpegDoes) {
  const JpegKind& k = GetParam();
  JpegPicture picture;
  picture.width = 45;
  picture.height = 19;
  picture.components = k.components;
  picture.lumaH = k.lumaH;
  picture.lumaV = k.lumaV;
  picture.adobeInverted = k.adobeInverted;
  for (int i = 0; i < picture.width * picture.height; ++i)
    for (int c = 0; c < k.components; ++c) picture.samples.push_back(static_cast<uint8_t>((i * (c + 3) + c * 50) % 256));
  WriteJpegFile(Path(L"in.jpg"), picture);
  ASSERT_FALSE(HasFatalFailure());
  JpegPicture decoded;
  ASSERT_TRUE(ReadJpegFile(Path(L"in.jpg"), &decoded));
  ProcessResult run = Posterize(L"in.jpg", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  Expected e;
  e.photometric = k.components == 1 ? PHOTOMETRIC_MINISBLACK : k.components == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED;
  e.samples = k.components;
  e.data = decoded.samples;
  ExpectWritten(L"out.tif", picture.width, picture.height, e);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds, ::testing::ValuesIn(kJpegKinds), CaseName<JpegKind>);

}  // namespace
