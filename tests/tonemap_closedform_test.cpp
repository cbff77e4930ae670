// tests/tonemap_closedform_test.cpp
// Posterisation by running sums against its closed form, computed here in integers:
// every level count from -2 to 300, on the identity table and on non-monotonic tables
// from random curves (fixed seeds), so a read of an already rewritten entry would show.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tone/tonemap.h"

namespace {

// round(a / b), half away from zero, for a >= 0 and b > 0.
int32_t RoundedQuotient(int32_t a, int32_t b) { return (2 * a + b) / (2 * b); }

// Band m covers round(m 256 / L) to round((m + 1) 256 / L) - 1 and takes the entry at
// min(255, round(m 256 / (L - 1))); one band or none takes entry 128; 256 and more: none.
std::vector<uint8_t> ClosedForm(const uint8_t* walked, int32_t levels) {
  std::vector<uint8_t> table(walked, walked + 256);
  if (levels >= 256) return table;
  if (levels <= 1) return std::vector<uint8_t>(256, walked[128]);
  for (int32_t m = 0; m < levels; ++m) {
    int32_t first = RoundedQuotient(m * 256, levels);
    int32_t end = RoundedQuotient((m + 1) * 256, levels);
    int32_t index = RoundedQuotient(m * 256, levels - 1);
    if (index > 255) index = 255;
    for (int32_t j = first; j < end; ++j) table[j] = walked[index];
  }
  return table;
}

bool Monotonic(const uint8_t* lut) {
  bool up = true;
  bool down = true;
  for (int v = 1; v < 256; ++v) {
    up = up && lut[v] >= lut[v - 1];
    down = down && lut[v] <= lut[v - 1];
  }
  return up || down;
}

const int kSeeds = 24;
const int32_t kFirstLevels = -2;
const int32_t kLastLevels = 300;

// Seed 0 is the reset curve (identity table); the others put random y at the 11 x.
ToneCurve CurveForSeed(int seed) {
  ToneCurve curve;
  ToneCurveReset(&curve, 11, 0);
  if (seed == 0) return curve;
  std::mt19937 random((uint32_t)seed);
  for (int i = 0; i < 11; ++i) curve.points[i].y = (int32_t)(random() % 256);
  return curve;
}

TEST(PosterizeClosedForm, EveryLevelCountOnIdentityAndRandomTables) {
  for (int seed = 0; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ToneCurve curve = CurveForSeed(seed);
    ToneCurveBuild(&curve);
    uint8_t walked[256];
    memcpy(walked, curve.lut, sizeof walked);
    if (seed == 0) {
      for (int v = 0; v < 256; ++v) ASSERT_EQ(walked[v], v);
    } else {
      ASSERT_FALSE(Monotonic(walked)) << "the table would not show an early read";
    }
    for (int32_t levels = kFirstLevels; levels <= kLastLevels; ++levels) {
      SCOPED_TRACE("levels " + std::to_string(levels));
      curve.levels = levels;
      ToneCurveBuild(&curve);
      std::vector<uint8_t> want = ClosedForm(walked, levels);
      for (int v = 0; v < 256; ++v) ASSERT_EQ(curve.lut[v], want[v]) << "input " << v;
    }
  }
}

}  // namespace
