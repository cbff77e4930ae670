// tests/tone/effect_compose_test.cpp
// The run's composed tables against the map's two lookups per byte: for tone maps with
// random curves (points, brightness, contrast, negative, levels, threshold; fixed seeds),
// ToneMapLine must give d = Lc[255 - L0[255 - s]] for grey and RGB and d = Lc[L0[s]] for
// CMYK, for all 256 inputs at every byte position, in separate rows and in place.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tone/posterize.h"

namespace {

// A curve with random settings, built; the other fields as the reset leaves them.
void RandomCurve(ToneCurve* curve, std::mt19937* random) {
  auto pick = [random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(*random);
  };
  const int n = pick(1, TONE_MAX_POINTS);
  std::vector<int> xs;
  for (int i = 0; i < n; ++i) xs.push_back(pick(0, 255));
  std::sort(xs.begin(), xs.end());
  ToneCurveReset(curve, 11, 0);
  curve->numPoints = n;
  for (int i = 0; i < n; ++i) curve->points[i] = TonePoint{xs[i], pick(0, 255)};
  // Mostly mild settings, so that the tables keep many distinct values.
  curve->brightness = pick(0, 3) == 0 ? pick(-100, 100) : pick(-20, 20);
  curve->contrast = pick(0, 3) == 0 ? pick(-100, 100) : pick(-50, 50);
  curve->negative = pick(0, 1);
  curve->levels = pick(-5, 300);
  curve->threshold = pick(0, 3) == 0 ? pick(1, 100) : 0;
  ToneCurveBuild(curve);
}

// Byte k of pixel i is (i + 85 k) mod 256: every value at every byte position.
std::vector<uint8_t> AllValues(int bytesPerPixel) {
  std::vector<uint8_t> row;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < bytesPerPixel; ++k) row.push_back((uint8_t)(i + 85 * k));
  return row;
}

struct Layout {
  int dataType;
  std::vector<int> curves;  // curve index of each byte position
  bool complemented;        // grey and RGB: the master works on 255 - value
};

const Layout kLayouts[] = {
    {0, {7}, true}, {1, {7}, true}, {3, {3, 2, 1}, true}, {4, {4, 5, 6, 7}, false}};

uint8_t TwoLookups(const ToneMap& map, const Layout& layout, int k, uint8_t s) {
  const uint8_t* master = map.curves[0].lut;
  const uint8_t* channel = map.curves[layout.curves[k]].lut;
  return layout.complemented ? channel[255 - master[255 - s]] : channel[master[s]];
}

class ComposedTables : public ::testing::TestWithParam<unsigned> {};

TEST_P(ComposedTables, MatchTwoLookups) {
  std::mt19937 random(GetParam());
  static PosterizeRun run;
  ASSERT_EQ(ToneMapCreate(&run.map), &run.map);
  for (int c = 0; c < TONE_CURVES; ++c) RandomCurve(&run.map.curves[c], &random);
  PosterizeComposeTables(&run);

  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE("data type " + std::to_string(layout.dataType));
    const int bpp = (int)layout.curves.size();
    const std::vector<uint8_t> source = AllValues(bpp);
    std::vector<uint8_t> expected(source.size());
    for (size_t i = 0; i < source.size(); ++i)
      expected[i] = TwoLookups(run.map, layout, (int)(i % bpp), source[i]);

    // Byte by byte without a plan, then with the plans for each place of the rows.
    for (int plan = 0; plan < 4; ++plan) {
      SCOPED_TRACE("plan " + std::to_string(plan) + " (0: none, then in cache, in memory, past the caches)");
      if (plan) PosterizePlanRows(&run, layout.dataType, plan - 1);
      std::vector<uint8_t> destination(source.size(), 0xEE), input = source;
      ToneMapLine(0, 0, 256, input.data(), destination.data(), layout.dataType, nullptr,
                  &run.map);
      EXPECT_EQ(destination, expected);
      EXPECT_EQ(input, source) << "the source row was written";

      std::vector<uint8_t> inPlace = source;
      ToneMapLine(0, 0, 256, inPlace.data(), inPlace.data(), layout.dataType, nullptr,
                  &run.map);
      EXPECT_EQ(inPlace, expected) << "in place";
    }
    run.rows.bytesPerPixel = 0;  // the next layout starts without a plan
  }
}

INSTANTIATE_TEST_SUITE_P(Effect, ComposedTables, ::testing::Range(1u, 41u),
                         [](const ::testing::TestParamInfo<unsigned>& p) {
                           return "Seed" + std::to_string(p.param);
                         });

// Where a run's rows are: the bytes of source and destination rows over the area, above
// 16 MB in memory and above 64 MB past the caches. The width is counted as the row driver
// counts it (in 32 bits, as it wraps), so an empty, inverted or wrapped-to-nothing area
// maps nothing; areas beyond 32 bits are counted in full, and one beyond 64 bits as the
// most they hold.
TEST(PosterizeArea, BytesAndPlace) {
  const struct {
    const char* name;
    int32_t rect[4];
    int dataType;
    uint64_t bytes;
    int place;
  } kCases[] = {
      {"one grey pixel", {0, 0, 0, 0}, 0, 2, ROWKERNEL_IN_CACHE},
      {"1 MP RGB", {0, 0, 999, 999}, 3, 6000000, ROWKERNEL_IN_CACHE},
      {"offset CMYK", {10, 20, 109, 69}, 4, 2 * 100 * 50 * 4, ROWKERNEL_IN_CACHE},
      {"other types count a byte", {0, 0, 99, 99}, 2, 20000, ROWKERNEL_IN_CACHE},
      {"16 MB exactly", {0, 0, 4095, 2047}, 0, 16u << 20, ROWKERNEL_IN_CACHE},
      {"just over 16 MB", {0, 0, 4095, 2048}, 0, (16u << 20) + 8192, ROWKERNEL_IN_MEMORY},
      {"24 MP grey", {0, 0, 5999, 3999}, 1, 48000000, ROWKERNEL_IN_MEMORY},
      {"64 MB exactly", {0, 0, 4095, 8191}, 0, 64u << 20, ROWKERNEL_IN_MEMORY},
      {"just over 64 MB", {0, 0, 4095, 8192}, 0, (64u << 20) + 8192, ROWKERNEL_PAST_CACHES},
      {"24 MP RGB", {0, 0, 5999, 3999}, 3, 144000000, ROWKERNEL_PAST_CACHES},
      {"right left of left", {5, 0, 4, 99}, 3, 0, ROWKERNEL_IN_CACHE},
      {"bottom above top", {0, 9, 99, 0}, 3, 0, ROWKERNEL_IN_CACHE},
      {"beyond 32 bits", {0, 0, 99999, 99999}, 4, 80000000000ull, ROWKERNEL_PAST_CACHES},
      {"width wrapped to nothing", {INT32_MIN, 0, INT32_MAX, 0}, 4, 0, ROWKERNEL_IN_CACHE},
      {"beyond 64 bits", {0, INT32_MIN, INT32_MAX - 1, INT32_MAX}, 4, UINT64_MAX,
       ROWKERNEL_PAST_CACHES},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const uint64_t bytes = PosterizeAreaBytes(c.rect, c.dataType);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(RowKernelPlaceOf(bytes), c.place);
  }
}

// The line leaves the destination alone for other data types and for no pixels, and
// touches nothing past the pixels it is given.
TEST(ToneMapLine, WritesOnlyItsPixels) {
  static PosterizeRun run;
  ToneMapCreate(&run.map);
  run.map.curves[1].levels = 2;  // red
  ToneCurveBuild(&run.map.curves[1]);
  PosterizeComposeTables(&run);
  struct Case {
    const char* name;
    int dataType, width, written;  // bytes written
  } cases[] = {{"Type2", 2, 4, 0}, {"Type5", 5, 4, 0},   {"TypeMinus1", -1, 4, 0},
               {"Width0", 3, 0, 0}, {"WidthMinus3", 3, -3, 0}, {"Rgb2Pixels", 3, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> source(32, 200), destination(32, 0xEE);
    ToneMapLine(0, 0, c.width, source.data(), destination.data(), c.dataType, nullptr,
                &run.map);
    for (int i = 0; i < 32; ++i) {
      const uint8_t want = i < c.written ? (i % 3 == 2 ? 255 : 200) : 0xEE;
      ASSERT_EQ(destination[i], want) << "byte " << i;
    }
  }
}

}  // namespace
