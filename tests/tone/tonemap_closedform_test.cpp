// tests/tone/tonemap_closedform_test.cpp
// Posterisation against two forms of it computed here: the running sums of the
// description, in double precision, and the closed form in integers; every level count
// from -2 to 300, on the identity table and on non-monotonic tables from random curves
// (fixed seeds), so a read of an already rewritten entry would show.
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

// Half away from zero, in SSE2 double precision (the x87 unit would round its wider
// intermediates differently).
__attribute__((target("sse2,fpmath=sse"))) int32_t RoundHalfAway(double v) {
  return v >= 0.0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

// The running sums: bands of 256 / L inputs, each band's index 256 / (L - 1) further,
// both summed band by band in double precision and rounded half away from zero.
__attribute__((target("sse2,fpmath=sse"))) std::vector<uint8_t> RunningSums(
    const uint8_t* walked, int32_t levels) {
  std::vector<uint8_t> table(walked, walked + 256);
  if (levels >= 256) return table;
  double step = 256.0, inc = 0.0;
  uint8_t value = table[128];
  if (levels > 1) {
    step = 256.0 / (double)levels;
    inc = 256.0 / (double)(levels - 1);
    value = table[0];
  }
  double acc = 0.0, next = step;
  int32_t t = RoundHalfAway(step);
  for (int32_t j = 0; j < 256; ++j) {
    if (j >= t) {
      acc += inc;
      int32_t k = RoundHalfAway(acc);
      value = table[k < 0 ? 0 : (k > 255 ? 255 : k)];
      next += step;
      t = RoundHalfAway(next);
    }
    table[j] = value;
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
      const std::vector<uint8_t> sums = RunningSums(walked, levels);
      ASSERT_EQ(sums, ClosedForm(walked, levels)) << "the two forms differ";
      for (int v = 0; v < 256; ++v) ASSERT_EQ(curve.lut[v], sums[v]) << "input " << v;
    }
  }
}

}  // namespace
