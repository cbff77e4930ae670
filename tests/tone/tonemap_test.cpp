// tests/tone/tonemap_test.cpp
// Curve builds: posterisation, brightness, contrast, threshold, negative, stretch and
// point shapes, each table checked over all 256 entries against bands written from the
// worked values; resets with their points and tables.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tone/tonemap.h"

namespace {

// Entries first..last must lie within tolerance of slope * input + intercept.
struct Band {
  int first;
  int last;
  double slope;
  double intercept;
  double tolerance;
};

Band Flat(int first, int last, int value) { return {first, last, 0.0, (double)value, 0.0}; }
Band Shifted(int first, int last, int offset) { return {first, last, 1.0, (double)offset, 0.0}; }
Band At(int input, int value) { return Flat(input, input, value); }
Band Near(int first, int last, double slope, double intercept, double tolerance) {
  return {first, last, slope, intercept, tolerance};
}

// Bands of equal width from input 0, one value each.
std::vector<Band> Steps(int width, const std::vector<int>& values) {
  std::vector<Band> bands;
  for (size_t i = 0; i < values.size(); ++i)
    bands.push_back(Flat((int)i * width, (int)(i + 1) * width - 1, values[i]));
  return bands;
}

const std::vector<Band> kIdentity = {Shifted(0, 255, 0)};

// Every entry must be covered by some band and agree with every band covering it.
std::string TableMismatches(const uint8_t* lut, const std::vector<Band>& bands) {
  std::ostringstream out;
  int reported = 0;
  for (int v = 0; v < 256 && reported < 8; ++v) {
    bool covered = false;
    for (const Band& band : bands) {
      if (v < band.first || v > band.last) continue;
      covered = true;
      double want = band.slope * v + band.intercept;
      if (fabs(lut[v] - want) > band.tolerance) {
        out << "lut[" << v << "] = " << (int)lut[v] << ", expected " << want << "; ";
        ++reported;
        break;
      }
    }
    if (!covered) {
      out << "lut[" << v << "] has no expectation; ";
      ++reported;
    }
  }
  return out.str();
}

// A curve stored as an ink selection stores it: points and brightness flipped.
void StoreFlipped(ToneCurve* curve) {
  ToneCurveFlip(curve);
  curve->flipped = 1;
}

// Builds curve 0 of a map and checks that nothing but its table and edited flag changed,
// in the curve or in the next one.
void BuildAndCheckSettings(ToneMap* map) {
  ToneCurve before = map->curves[0];
  ToneCurve neighbour = map->curves[1];
  ToneCurveBuild(&map->curves[0]);
  EXPECT_EQ(map->curves[0].edited, 1);
  before.edited = 1;
  memcpy(before.lut, map->curves[0].lut, sizeof before.lut);
  EXPECT_EQ(memcmp(&before, &map->curves[0], sizeof before), 0) << "settings changed by the build";
  EXPECT_EQ(memcmp(&neighbour, &map->curves[1], sizeof neighbour), 0) << "next curve written";
}

// ---------------------------------------------------------------------------------------
// Posterisation of the identity table.

struct LevelsCase {
  const char* name;
  int32_t levels;
  std::vector<Band> bands;
};

class PosterizeIdentity : public ::testing::TestWithParam<LevelsCase> {};

TEST_P(PosterizeIdentity, WholeTable) {
  const LevelsCase& c = GetParam();
  for (int ink = 0; ink < 2; ++ink) {
    SCOPED_TRACE(ink ? "stored flipped" : "stored plain");
    ToneMap map;
    ASSERT_EQ(ToneMapCreate(&map), &map);
    if (ink) StoreFlipped(&map.curves[0]);
    map.curves[0].levels = c.levels;
    BuildAndCheckSettings(&map);
    EXPECT_EQ(TableMismatches(map.curves[0].lut, c.bands), "");
  }
}

const LevelsCase kLevelsCases[] = {
    {"Levels256", 256, kIdentity},
    {"Levels300", 300, kIdentity},
    {"LevelsMax", INT32_MAX, kIdentity},
    {"Levels1", 1, {Flat(0, 255, 128)}},
    {"Levels0", 0, {Flat(0, 255, 128)}},
    {"LevelsMinus1", -1, {Flat(0, 255, 128)}},
    {"LevelsMin", INT32_MIN, {Flat(0, 255, 128)}},
    {"Levels2", 2, {Flat(0, 127, 0), Flat(128, 255, 255)}},
    {"Levels3", 3, {Flat(0, 84, 0), Flat(85, 170, 128), Flat(171, 255, 255)}},
    {"Levels4", 4, {Flat(0, 63, 0), Flat(64, 127, 85), Flat(128, 191, 171), Flat(192, 255, 255)}},
    {"Levels5",
     5,
     {Flat(0, 50, 0), Flat(51, 101, 64), Flat(102, 153, 128), Flat(154, 204, 192),
      Flat(205, 255, 255)}},
    {"Levels8", 8, Steps(32, {0, 37, 73, 110, 146, 183, 219, 255})},
    {"Levels16",
     16,
     Steps(16, {0, 17, 34, 51, 68, 85, 102, 119, 137, 154, 171, 188, 205, 222, 239, 255})},
    {"Levels255",
     255,
     {Shifted(0, 63, 0), Shifted(64, 127, 1), Shifted(128, 191, 0), Shifted(192, 254, 1),
      At(255, 255)}},
};

INSTANTIATE_TEST_SUITE_P(WorkedValues, PosterizeIdentity, ::testing::ValuesIn(kLevelsCases),
                         CaseName<LevelsCase>);

// ---------------------------------------------------------------------------------------
// The other steps, one setting at a time on the 11-point reset curve, and curve shapes.

struct SettingCase {
  const char* name;
  std::function<void(ToneCurve*)> setup;
  std::vector<Band> bands;
};

class CurveSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(CurveSetting, WholeTable) {
  const SettingCase& c = GetParam();
  for (int ink = 0; ink < 2; ++ink) {
    SCOPED_TRACE(ink ? "stored flipped" : "stored plain");
    ToneMap map;
    ASSERT_EQ(ToneMapCreate(&map), &map);
    c.setup(&map.curves[0]);
    if (ink) StoreFlipped(&map.curves[0]);
    BuildAndCheckSettings(&map);
    EXPECT_EQ(TableMismatches(map.curves[0].lut, c.bands), "");
  }
}

void SetPoints(ToneCurve* curve, const std::vector<TonePoint>& points) {
  curve->numPoints = (int32_t)points.size();
  for (size_t i = 0; i < points.size(); ++i) curve->points[i] = points[i];
}

// x = 20, 40, ..., 220 under the reset y values.
void SpreadX(ToneCurve* curve) {
  for (int i = 0; i < 11; ++i) curve->points[i].x = 20 + 20 * i;
}

const SettingCase kSettingCases[] = {
    {"Brightness10", [](ToneCurve* c) { c->brightness = 10; },
     {Flat(0, 26, 0), Shifted(27, 255, -26), At(50, 24), At(255, 229)}},
    {"BrightnessMinus10", [](ToneCurve* c) { c->brightness = -10; },
     {Shifted(0, 229, 26), Flat(230, 255, 255)}},
    {"Brightness100", [](ToneCurve* c) { c->brightness = 100; }, {Flat(0, 255, 0)}},
    // Around 128 the slope doubles; the spot values are the exact ones.
    {"Contrast50", [](ToneCurve* c) { c->contrast = 50; },
     {Flat(0, 64, 0), At(65, 2), At(100, 73), At(128, 128), At(191, 253), Flat(192, 255, 255),
      Near(65, 191, 2.0, -128.0, 1.0)}},
    {"ContrastMinus50", [](ToneCurve* c) { c->contrast = -50; },
     {At(0, 64), At(128, 128), At(255, 192), Near(0, 255, 0.5, 64.0, 1.0)}},
    {"Contrast100", [](ToneCurve* c) { c->contrast = 100; },
     {Flat(0, 127, 0), Flat(128, 255, 255)}},
    {"ContrastMinus100", [](ToneCurve* c) { c->contrast = -100; }, {Flat(0, 255, 128)}},
    // 58 x 0.01 in doubles is just below 0.58, so the point at 153 moves to 128 + 14 = 142
    // (not 143) and lut[142] is that point's 153.
    {"Contrast42", [](ToneCurve* c) { c->contrast = 42; },
     {Flat(0, 54, 0), At(128, 128), At(142, 153), Flat(202, 255, 255),
      Near(55, 201, 1.0 / 0.58, 128.0 - 128.0 / 0.58, 2.0)}},
    {"Threshold50", [](ToneCurve* c) { c->threshold = 50; },
     {Flat(0, 127, 0), Flat(128, 255, 255)}},
    {"Threshold1", [](ToneCurve* c) { c->threshold = 1; }, {Flat(0, 2, 0), Flat(3, 255, 255)}},
    {"Threshold100", [](ToneCurve* c) { c->threshold = 100; }, {Flat(0, 254, 0), At(255, 255)}},
    {"Negative", [](ToneCurve* c) { c->negative = 1; }, {Near(0, 255, -1.0, 255.0, 0.0)}},
    {"NegativeLevels4",
     [](ToneCurve* c) {
       c->negative = 1;
       c->levels = 4;
     },
     {Flat(0, 63, 255), Flat(64, 127, 170), Flat(128, 191, 84), Flat(192, 255, 0)}},
    {"SpreadX", SpreadX,
     {Flat(0, 20, 0), At(21, 1), At(120, 128), Flat(220, 255, 255),
      Near(21, 219, 255.0 / 200.0, -20.0 * 255.0 / 200.0, 1.0)}},
    {"SpreadXStretched",
     [](ToneCurve* c) {
       SpreadX(c);
       c->autoRange = 1;
     },
     kIdentity},
    // Stretch needs exactly 11 points.
    {"SpreadXStretch12Points",
     [](ToneCurve* c) {
       SpreadX(c);
       c->points[11] = {255, 255};
       c->numPoints = 12;
       c->autoRange = 1;
     },
     {Flat(0, 20, 0), At(120, 128), Near(21, 219, 255.0 / 200.0, -25.5, 1.0),
      Flat(220, 255, 255)}},
    // Curve shapes.
    {"TwoPointsDescending", [](ToneCurve* c) { SetPoints(c, {{0, 255}, {255, 0}}); },
     {At(0, 255), Near(1, 255, -1.0, 256.0, 0.0)}},
    // The step's segment writes nothing; the next starts from the second point's y.
    {"VerticalStep",
     [](ToneCurve* c) { SetPoints(c, {{0, 0}, {100, 100}, {100, 200}, {155, 255}}); },
     {Shifted(0, 99, 0), Shifted(100, 155, 100), Flat(156, 255, 255)}},
    // Left to the implementation: fields the module never produces.
    {"StretchSpanZero",
     [](ToneCurve* c) {
       for (int i = 0; i < 11; ++i) c->points[i].x = 100;
       c->autoRange = 1;
     },
     {Flat(0, 99, 0), Flat(100, 255, 255)}},
    // Only entries 0..255 of the segment are written; over 350 inputs the 8-bit slope
    // drifts by up to 0.6 from the exact line.
    {"XOutsideTable", [](ToneCurve* c) { SetPoints(c, {{-50, 0}, {300, 255}}); },
     {Near(0, 255, 255.0 / 350.0, 50.0 * 255.0 / 350.0, 1.5)}},
    // The slope over 2^32 - 1 inputs rounds to 0.
    {"XFarOutside", [](ToneCurve* c) { SetPoints(c, {{INT32_MIN, 0}, {INT32_MAX, 255}}); },
     {Flat(0, 255, 0)}},
    {"NumPointsZero", [](ToneCurve* c) { c->numPoints = 0; }, {Flat(0, 255, 0)}},
    {"NumPointsNegative", [](ToneCurve* c) { c->numPoints = INT32_MIN; }, {Flat(0, 255, 0)}},
    {"NumPoints40",
     [](ToneCurve* c) {
       ToneCurveReset(c, 13, 0);
       c->numPoints = 40;
     },
     kIdentity},
    {"BrightnessMax", [](ToneCurve* c) { c->brightness = INT32_MAX; }, {Flat(0, 255, 0)}},
    {"BrightnessMin", [](ToneCurve* c) { c->brightness = INT32_MIN; }, {Flat(0, 255, 255)}},
    {"Contrast101", [](ToneCurve* c) { c->contrast = 101; }, kIdentity},
    {"ContrastMin", [](ToneCurve* c) { c->contrast = INT32_MIN; }, kIdentity},
    {"ThresholdMax", [](ToneCurve* c) { c->threshold = INT32_MAX; }, {Flat(0, 255, 0)}},
    {"ThresholdMinus1", [](ToneCurve* c) { c->threshold = -1; }, {Flat(0, 255, 255)}},
};

INSTANTIATE_TEST_SUITE_P(WorkedValues, CurveSetting, ::testing::ValuesIn(kSettingCases),
                         CaseName<SettingCase>);

// ---------------------------------------------------------------------------------------
// Resets.

struct ResetCase {
  const char* name;
  int32_t n;
  int32_t f;
  int32_t flippedBefore;
  int32_t flippedAfter;
  std::vector<int32_t> diagonal;  // x = y of the points in use
  std::vector<Band> bands;
};

class Reset : public ::testing::TestWithParam<ResetCase> {};

const std::vector<int32_t> kEleven = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
const std::vector<int32_t> kThirteen = {0, 21, 43, 64, 85, 106, 128, 149, 170, 191, 213, 234, 255};

TEST_P(Reset, PointsFieldsAndTable) {
  const ResetCase& c = GetParam();
  ToneMap map;
  memset(&map, 0x5A, sizeof map);
  map.curves[0].flipped = c.flippedBefore;
  ToneCurve neighbour = map.curves[1];
  ToneCurve* curve = &map.curves[0];
  ToneCurveReset(curve, c.n, c.f);

  ASSERT_EQ(curve->numPoints, (int32_t)c.diagonal.size());
  for (int i = 0; i < TONE_MAX_POINTS; ++i) {
    int32_t want = i < (int)c.diagonal.size() ? c.diagonal[i] : 0;
    EXPECT_EQ(curve->points[i].x, want) << "point " << i;
    EXPECT_EQ(curve->points[i].y, want) << "point " << i;
  }
  EXPECT_EQ(curve->flipped, c.flippedAfter);
  EXPECT_EQ(curve->levels, 256);
  EXPECT_EQ(curve->negative, 0);
  EXPECT_EQ(curve->threshold, 0);
  EXPECT_EQ(curve->contrast, 0);
  EXPECT_EQ(curve->brightness, 0);
  EXPECT_EQ(curve->autoRange, 0);
  EXPECT_EQ(curve->edited, 0);
  EXPECT_EQ(TableMismatches(curve->lut, c.bands), "");
  EXPECT_EQ(memcmp(&neighbour, &map.curves[1], sizeof neighbour), 0) << "next curve written";
}

const ResetCase kResetCases[] = {
    {"N11", 11, 0, 1, 0, kEleven, kIdentity},
    {"N13", 13, 1, 0, 1, kThirteen, kIdentity},
    // The last segment runs flat at the single point's y; stored flipped, (0, 0) stands
    // for (255, 255).
    {"N1", 1, 0, 1, 0, {0}, {Flat(0, 255, 0)}},
    {"N1KeepsFlipped", 1, -1, 1, 1, {0}, {Flat(0, 255, 255)}},
    {"N11KeepsFlipped", 11, -5, 1, 1, kEleven, kIdentity},
    // Counts that do not fit the record are held to 1..13.
    {"N0", 0, 0, 0, 0, {0}, {Flat(0, 255, 0)}},
    {"NMin", INT32_MIN, 0, 0, 0, {0}, {Flat(0, 255, 0)}},
    {"N14", 14, 0, 0, 0, kThirteen, kIdentity},
    {"NMax", INT32_MAX, 0, 0, 0, kThirteen, kIdentity},
};

INSTANTIATE_TEST_SUITE_P(Counts, Reset, ::testing::ValuesIn(kResetCases),
                         CaseName<ResetCase>);

// round(i x 255 / (n - 1)) as the description computes it, in SSE2 double precision.
__attribute__((target("sse2,fpmath=sse"))) int32_t ResetPoint(int32_t i, int32_t n) {
  const double d = n == 1 ? 0.0 : 255.0 / (double)(n - 1);
  return (int32_t)((double)i * d + 0.5);
}

// Every count that fits: the points from the formula, and the identity from two on.
TEST(Reset, EveryPointCount) {
  for (int32_t n = 1; n <= TONE_MAX_POINTS; ++n) {
    SCOPED_TRACE("n " + std::to_string(n));
    ToneCurve curve;
    memset(&curve, 0x5A, sizeof curve);
    ToneCurveReset(&curve, n, 0);
    for (int32_t i = 0; i < TONE_MAX_POINTS; ++i) {
      const int32_t want = i < n ? ResetPoint(i, n) : 0;
      EXPECT_EQ(curve.points[i].x, want) << "point " << i;
      EXPECT_EQ(curve.points[i].y, want) << "point " << i;
    }
    if (n >= 2) {
      for (int v = 0; v < 256; ++v) ASSERT_EQ(curve.lut[v], v) << "input " << v;
    }
  }
}

// Two flips restore any curve; one flip mirrors the points and negates brightness.
TEST(Flip, MirrorsAndRestores) {
  ToneCurve curve;
  ToneCurveReset(&curve, 11, 0);
  SetPoints(&curve, {{0, 10}, {100, 40}, {200, 250}});
  curve.brightness = 7;
  curve.levels = 9;
  ToneCurve original = curve;

  ToneCurveFlip(&curve);
  EXPECT_EQ(curve.points[0].x, 55);
  EXPECT_EQ(curve.points[0].y, 5);
  EXPECT_EQ(curve.points[1].x, 155);
  EXPECT_EQ(curve.points[1].y, 215);
  EXPECT_EQ(curve.points[2].x, 255);
  EXPECT_EQ(curve.points[2].y, 245);
  EXPECT_EQ(curve.points[3].x, original.points[3].x) << "slot beyond numPoints touched";
  EXPECT_EQ(curve.brightness, -7);
  EXPECT_EQ(curve.levels, 9);

  ToneCurveFlip(&curve);
  EXPECT_EQ(memcmp(&curve, &original, sizeof curve), 0);

  // Extreme stored values come back too.
  SetPoints(&curve, {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}});
  curve.brightness = INT32_MIN;
  original = curve;
  ToneCurveFlip(&curve);
  ToneCurveFlip(&curve);
  EXPECT_EQ(memcmp(&curve, &original, sizeof curve), 0);
}

}  // namespace
