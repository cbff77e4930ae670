// tests/rowkernel_exact_test.cpp
// Every row form against the tables it was planned from: for random tables of the
// shapes each form accepts (fixed seeds), every input byte at every byte position, rows
// of every length up to a few vector blocks (so each tail is covered), source and
// destination at odd addresses, in place, and nothing written past the row.
#include <gtest/gtest.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tone/rowkernel.h"
#include "tests/rowkernel_tables.h"
#include "tone/tonemap.h"

namespace {

typedef uint8_t Table[256];

struct Tables {
  Table t[4];
};

// Fills n (> 0) distinct-from-neighbour values for n runs.
std::vector<uint8_t> RunValues(int n, std::mt19937* random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> v(n);
  for (int r = 0; r < n; ++r) {
    do v[r] = (uint8_t)byte(*random);
    while (r > 0 && v[r] == v[r - 1]);
  }
  return v;
}

// Any table.
void RandomTable(uint8_t* t, std::mt19937* random) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (int s = 0; s < 256; ++s) t[s] = (uint8_t)byte(*random);
}

// A table with `changes` value changes at random inputs, values in any order.
void StepTable(uint8_t* t, int changes, std::mt19937* random) {
  std::vector<int> at;
  for (int s = 1; s < 256; ++s) at.push_back(s);
  std::shuffle(at.begin(), at.end(), *random);
  at.resize(changes);
  std::sort(at.begin(), at.end());
  std::vector<uint8_t> v = RunValues(changes + 1, random);
  int run = 0;
  for (int s = 0; s < 256; ++s) {
    if (run < changes && s == at[run]) ++run;
    t[s] = v[run];
  }
}

// Evenly cut bands as posterisation cuts them, band b valued with any byte.
void BandTable(uint8_t* t, int bands, std::mt19937* random) {
  std::vector<uint8_t> v = RunValues(bands, random);
  for (uint32_t s = 0; s < 256; ++s) t[s] = v[((s * 256 + 128) * (uint32_t)bands) >> 16];
}


// How the tables of one case are made; `shared`: every position gets the same table.
struct ShapeCase {
  const char* name;
  int path;
  bool shared;
  void (*make)(uint8_t* t, int position, std::mt19937* random);
};

const ShapeCase kShapes[] = {
    {"TableAnyShared", ROWKERNEL_TABLE, true,
     [](uint8_t* t, int, std::mt19937* r) { RandomTable(t, r); }},
    {"TableAny", ROWKERNEL_TABLE, false,
     [](uint8_t* t, int, std::mt19937* r) { RandomTable(t, r); }},
    {"StepsShared", ROWKERNEL_STEPS, true,
     [](uint8_t* t, int, std::mt19937* r) {
       StepTable(t, std::uniform_int_distribution<int>(0, ROWKERNEL_MAX_STEPS)(*r), r);
     }},
    {"Steps", ROWKERNEL_STEPS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       StepTable(t, std::uniform_int_distribution<int>(0, ROWKERNEL_MAX_STEPS)(*r), r);
     }},
    {"StepsMost", ROWKERNEL_STEPS, false,
     [](uint8_t* t, int, std::mt19937* r) { StepTable(t, ROWKERNEL_MAX_STEPS, r); }},
    {"BandsShared", ROWKERNEL_BANDS, true,
     [](uint8_t* t, int, std::mt19937* r) {
       BandTable(t, std::uniform_int_distribution<int>(1, 16 * ROWKERNEL_MAX_BAND_TABLES)(*r), r);
     }},
    // Up to 16 bands per position: four positions stay within the shuffle tables.
    {"Bands", ROWKERNEL_BANDS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       BandTable(t, std::uniform_int_distribution<int>(1, 16)(*r), r);
     }},
    {"BandsOneTable", ROWKERNEL_BANDS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       BandTable(t, std::uniform_int_distribution<int>(1, 4)(*r), r);
     }},
    // 2^j bands everywhere: found by shifting, not multiplying.
    {"BandsPowerOfTwoShared", ROWKERNEL_BANDS, true,
     [](uint8_t* t, int, std::mt19937* r) {
       BandTable(t, 1 << std::uniform_int_distribution<int>(0, 6)(*r), r);
     }},
    {"BandsPowerOfTwo", ROWKERNEL_BANDS, false,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, 8, r); }},
    {"BandsPosterized", ROWKERNEL_BANDS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       PosterizedByToneMap(t, std::uniform_int_distribution<int>(-1, 16)(*r));
     }},
    {"BandsPosterizedEqualPair", ROWKERNEL_BANDS, false,
     [](uint8_t* t, int position, std::mt19937*) { PosterizedByToneMap(t, 5 + 20 * (position / 2)); }},
    {"StepsPosterized", ROWKERNEL_STEPS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       PosterizedByToneMap(t, std::uniform_int_distribution<int>(1, ROWKERNEL_MAX_STEPS + 1)(*r));
     }},
    {"LevelsShared", ROWKERNEL_LEVELS, true,
     [](uint8_t* t, int, std::mt19937* r) {
       PosterizedByToneMap(t, std::uniform_int_distribution<int>(4, 256)(*r));
     }},
    // Every position its own count, now and then one value or the identity.
    {"Levels", ROWKERNEL_LEVELS, false,
     [](uint8_t* t, int, std::mt19937* r) {
       int pick = std::uniform_int_distribution<int>(0, 9)(*r);
       PosterizedByToneMap(t, pick == 0   ? 1
                          : pick == 1 ? 256
                                      : std::uniform_int_distribution<int>(4, 255)(*r));
     }},
    {"LevelsNearlyIdentity", ROWKERNEL_LEVELS, false,
     [](uint8_t* t, int position, std::mt19937*) { PosterizedByToneMap(t, 255 - position); }},
    {"CopyIdentity", ROWKERNEL_COPY, true,
     [](uint8_t* t, int, std::mt19937*) { PosterizedByToneMap(t, 256); }},
};

struct ExactCase {
  std::string name;
  ShapeCase shape;
  int bytesPerPixel;
  unsigned seed;
};

std::vector<ExactCase> ExactCases() {
  std::vector<ExactCase> cases;
  for (const ShapeCase& shape : kShapes)
    for (int bpp : {1, 3, 4})
      for (unsigned seed = 1; seed <= 6; ++seed)
        cases.push_back(
            {std::string(shape.name) + "Bpp" + std::to_string(bpp) + "Seed" + std::to_string(seed),
             shape, bpp, seed});
  return cases;
}

// Pixel i, byte k: (i * 7 + 85 k + offset) mod 256, so 256 pixels carry every value at
// every position.
std::vector<uint8_t> Pattern(int pixels, int bpp, int offset) {
  std::vector<uint8_t> row(pixels * bpp);
  for (int i = 0; i < pixels; ++i)
    for (int k = 0; k < bpp; ++k) row[i * bpp + k] = (uint8_t)(i * 7 + 85 * k + offset);
  return row;
}

class Exact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exact, EveryByteAsItsTable) {
  const ExactCase& c = GetParam();
  const int bpp = c.bytesPerPixel;
  std::mt19937 random(c.seed * 7919u + (unsigned)bpp);
  Tables tables;
  for (int k = 0; k < bpp; ++k) {
    if (c.shape.shared && k > 0)
      memcpy(tables.t[k], tables.t[0], 256);
    else
      c.shape.make(tables.t[k], k, &random);
  }
  RowKernel kernel;
  ASSERT_EQ(
      RowKernelPlanPath(&kernel, bpp, tables.t, ROWKERNEL_SSE2 | ROWKERNEL_SSSE3, c.shape.path), 1);
  ASSERT_EQ(kernel.path, c.shape.path);

  // Every value at every position, then every length of a few blocks for the tails.
  std::vector<int> lengths = {256, 256 + 47};
  for (int n = 0; n <= 3 * 48 / bpp + 5; ++n) lengths.push_back(n);
  for (int pixels : lengths) {
    for (int misalign : {0, 1, 7}) {
      SCOPED_TRACE("pixels " + std::to_string(pixels) + " at +" + std::to_string(misalign));
      const std::vector<uint8_t> source = Pattern(pixels, bpp, misalign);
      std::vector<uint8_t> expected(source.size());
      for (size_t i = 0; i < source.size(); ++i) expected[i] = tables.t[i % bpp][source[i]];

      const size_t guard = 64;
      std::vector<uint8_t> in(misalign + source.size() + guard, 0x5A);
      std::vector<uint8_t> out(misalign + source.size() + guard, 0xEE);
      memcpy(in.data() + misalign, source.data(), source.size());
      RowKernelRun(&kernel, in.data() + misalign, out.data() + misalign, pixels);
      ASSERT_EQ(
          std::vector<uint8_t>(out.begin() + misalign, out.begin() + misalign + source.size()),
          expected);
      for (size_t i = 0; i < out.size(); ++i) {
        if (i < (size_t)misalign || i >= misalign + source.size()) {
          ASSERT_EQ(out[i], 0xEE) << "byte " << i << " outside the row was written";
        }
      }
      ASSERT_EQ(std::vector<uint8_t>(in.begin() + misalign, in.begin() + misalign + source.size()),
                source)
          << "the source was written";

      RowKernelRun(&kernel, in.data() + misalign, in.data() + misalign, pixels);
      ASSERT_EQ(std::vector<uint8_t>(in.begin() + misalign, in.begin() + misalign + source.size()),
                expected)
          << "in place";
      for (size_t i = misalign + source.size(); i < in.size(); ++i) ASSERT_EQ(in[i], 0x5A);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RowKernel, Exact, ::testing::ValuesIn(ExactCases()), CaseName<ExactCase>);

// Every level count the effect can set, alone and beside another count: the level form
// takes every count from 4 up, and whatever form the plan picks is exact.
TEST(RowKernelLevels, EveryLevelCount) {
  const uint32_t all = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;
  for (int levels = -1; levels <= 257; ++levels) {
    SCOPED_TRACE("levels " + std::to_string(levels));
    Tables tables;
    PosterizedByToneMap(tables.t[0], levels);
    PosterizedByToneMap(tables.t[1], levels);
    PosterizedByToneMap(tables.t[2], 261 - levels);
    PosterizedByToneMap(tables.t[3], 7);
    RowKernel kernel;
    if (levels >= 4 && levels <= 255) {
      EXPECT_EQ(RowKernelPlanPath(&kernel, 1, tables.t, all, ROWKERNEL_LEVELS), 1);
    }
    for (int bpp : {1, 3, 4}) {
      RowKernelPlan(&kernel, bpp, tables.t, all);
      const std::vector<uint8_t> source = Pattern(256 + 5, bpp, levels);
      std::vector<uint8_t> out(source.size());
      RowKernelRun(&kernel, source.data(), out.data(), 256 + 5);
      for (size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(out[i], tables.t[i % bpp][source[i]])
            << "byte " << i << ", " << bpp << " bytes per pixel, form " << kernel.path;
    }
  }
}

// Posterised tables with one entry off by one, or one band edge moved: whichever form
// accepts them must still give every byte of them.
TEST(RowKernelPlanPath, NearMissesStayExact) {
  std::mt19937 random(11);
  const uint32_t all = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;
  for (int trial = 0; trial < 400; ++trial) {
    Tables tables;
    const int levels = std::uniform_int_distribution<int>(1, 256)(random);
    PosterizedByToneMap(tables.t[0], levels);
    const int s = std::uniform_int_distribution<int>(0, 255)(random);
    if (trial % 2) {
      tables.t[0][s] = (uint8_t)(tables.t[0][s] + (trial % 4 == 1 ? 1 : -1));
    } else if (s > 0) {
      tables.t[0][s] = tables.t[0][s - 1];  // the band before reaches one further
    }
    for (int path : {ROWKERNEL_STEPS, ROWKERNEL_BANDS, ROWKERNEL_LEVELS, ROWKERNEL_COPY}) {
      RowKernel kernel;
      if (!RowKernelPlanPath(&kernel, 1, tables.t, all, path)) continue;
      uint8_t in[256], out[256];
      for (int v = 0; v < 256; ++v) in[v] = (uint8_t)v;
      RowKernelRun(&kernel, in, out, 256);
      for (int v = 0; v < 256; ++v)
        ASSERT_EQ(out[v], tables.t[0][v]) << "levels " << levels << ", entry " << s
                                          << " changed, form " << path << ", input " << v;
    }
  }
}

// A plan asked for a form that cannot reproduce the tables, or that needs an
// instruction set the features lack, falls back to the tables.
TEST(RowKernelPlanPath, RefusesWhatItCannotReproduce) {
  std::mt19937 random(5);
  Tables step13, uneven, identity, bands65, twoLevels, bandValues;
  StepTable(step13.t[0], ROWKERNEL_MAX_STEPS + 1, &random);
  // Two bands whose boundary is off the even cut (128).
  for (int s = 0; s < 256; ++s) uneven.t[0][s] = s < 100 ? 3 : 9;
  PosterizedByToneMap(identity.t[0], 256);
  BandTable(bands65.t[0], 16 * ROWKERNEL_MAX_BAND_TABLES + 1, &random);
  PosterizedByToneMap(twoLevels.t[0], 2);
  BandTable(bandValues.t[0], 100, &random);
  const uint32_t all = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;
  struct Case {
    const char* name;
    const Tables* tables;
    uint32_t features;
    int path;
  } cases[] = {
      {"StepsTooMany", &step13, all, ROWKERNEL_STEPS},
      {"StepsWithoutSse2", &uneven, ROWKERNEL_SSSE3, ROWKERNEL_STEPS},
      {"BandsUneven", &uneven, all, ROWKERNEL_BANDS},
      {"BandsTooMany", &bands65, all, ROWKERNEL_BANDS},
      {"BandsWithoutSsse3", &identity, ROWKERNEL_SSE2, ROWKERNEL_BANDS},
      {"CopyNotIdentity", &uneven, all, ROWKERNEL_COPY},
      {"LevelsTwo", &twoLevels, all, ROWKERNEL_LEVELS},
      {"LevelsAnyValues", &bandValues, all, ROWKERNEL_LEVELS},
      {"LevelsWithoutSse2", &identity, ROWKERNEL_SSSE3, ROWKERNEL_LEVELS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowKernel kernel;
    EXPECT_EQ(RowKernelPlanPath(&kernel, 1, c.tables->t, c.features, c.path), 0);
    EXPECT_EQ(kernel.path, ROWKERNEL_TABLE);
    uint8_t in[5] = {0, 99, 100, 200, 255}, out[5];
    RowKernelRun(&kernel, in, out, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.tables->t[0][in[i]]);
  }
}

// Other layouts plan nothing, and a row with them writes nothing.
TEST(RowKernelPlan, OtherLayoutsWriteNothing) {
  Tables tables;
  memset(&tables, 7, sizeof tables);
  for (int bpp : {0, 2, 5, -1}) {
    SCOPED_TRACE(bpp);
    RowKernel kernel;
    RowKernelPlan(&kernel, bpp, tables.t, ROWKERNEL_SSE2 | ROWKERNEL_SSSE3);
    EXPECT_EQ(kernel.path, ROWKERNEL_NONE);
    uint8_t in[16] = {1, 2, 3}, out[16];
    memset(out, 0xEE, sizeof out);
    RowKernelRun(&kernel, in, out, 4);
    for (uint8_t b : out) EXPECT_EQ(b, 0xEE);
  }
}

}  // namespace
