// tests/fxhost/preview/preview_image_test.cpp
// The preview's picture without a window: the size it is reduced to, the reduction
// itself (means over the covered pixels, exact at the same size) and the display
// colours of each image kind.
#include <gtest/gtest.h>

#include "host/fxhost/preview/preview_image.h"
#include "tests/support/case_name.h"

namespace {

struct FitCase {
  const char* name;
  int width, height, maxWidth, maxHeight;
  LONG wantWidth, wantHeight;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, KeepsTheAspectAndNeverEnlarges) {
  const FitCase& c = GetParam();
  SIZE size = FitWithin(c.width, c.height, c.maxWidth, c.maxHeight);
  EXPECT_EQ(size.cx, c.wantWidth);
  EXPECT_EQ(size.cy, c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Fit,
    ::testing::Values(FitCase{"SmallStaysAsItIs", 96, 32, 400, 400, 96, 32},
                      FitCase{"SquareToTheBox", 512, 512, 400, 400, 400, 400},
                      FitCase{"WideByWidth", 800, 200, 400, 400, 400, 100},
                      FitCase{"TallByHeight", 300, 1200, 400, 400, 100, 400},
                      FitCase{"RoundsToNearest", 1000, 333, 400, 400, 400, 133},
                      FitCase{"ThinKeepsOnePixel", 4000, 3, 400, 400, 400, 1},
                      FitCase{"OneDimensionOver", 401, 10, 400, 400, 400, 10}),
    CaseName<FitCase>);

Image Make(int width, int height, ImageKind kind, std::vector<uint8_t> colour) {
  Image image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  image.colour = std::move(colour);
  return image;
}

TEST(Reduce, SameSizeIsAnExactCopyWithoutAlpha) {
  Image image = Make(2, 1, ImageKind::Rgb, {1, 2, 3, 250, 251, 252});
  image.alpha = {7, 8};
  Image copy = ReduceImage(image, 2, 1);
  EXPECT_EQ(copy.colour, image.colour);
  EXPECT_TRUE(copy.alpha.empty());
  EXPECT_EQ(copy.kind, ImageKind::Rgb);
}

TEST(Reduce, EachPixelIsTheRoundedMeanOfWhatItCovers) {
  // 4 x 2 grey to 2 x 1: the left pixel covers 0, 1, 2, 4 (mean 1.75), the right one
  // 10, 11, 255, 255 (mean 132.75).
  Image image = Make(4, 2, ImageKind::Grey, {0, 1, 10, 11, 2, 4, 255, 255});
  Image half = ReduceImage(image, 2, 1);
  EXPECT_EQ(half.colour, (std::vector<uint8_t>{2, 133}));
  // Channels are averaged apart: CMYK 2 x 1 to 1 x 1.
  Image cmyk = Make(2, 1, ImageKind::Cmyk, {0, 100, 255, 3, 255, 101, 255, 4});
  EXPECT_EQ(ReduceImage(cmyk, 1, 1).colour, (std::vector<uint8_t>{128, 101, 255, 4}));
}

TEST(Display, EachKindAsRedGreenBlue) {
  EXPECT_EQ(DisplayPixels(Make(1, 1, ImageKind::Grey, {77})), (std::vector<uint32_t>{0x4D4D4D}));
  // Bytes blue, green, red.
  EXPECT_EQ(DisplayPixels(Make(1, 1, ImageKind::Rgb, {0x01, 0x02, 0x03})),
            (std::vector<uint32_t>{0x030201}));
  // Pure cyan, magenta, yellow; black; no ink; half black over no ink.
  Image cmyk = Make(6, 1, ImageKind::Cmyk,
                    {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0,
                     0, 0, 0, 128});
  EXPECT_EQ(DisplayPixels(cmyk), (std::vector<uint32_t>{0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000,
                                                        0xFFFFFF, 0x7F7F7F}));
}

}  // namespace
