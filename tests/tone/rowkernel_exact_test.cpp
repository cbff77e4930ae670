// tests/tone/rowkernel_exact_test.cpp
// Every row kernel form of the table against the tables it was planned from: for random
// tables of the shapes each kind of form accepts (fixed seeds), every input byte at
// every byte position, rows of every length up to a few vector blocks (so each tail is
// covered), source and destination at odd addresses, in place, and nothing written past
// the row. A form this processor cannot run is skipped by name.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/tone/rowkernel_tables.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"
#include "tone/tonemap.h"

namespace {

typedef uint8_t Table[256];

struct Tables {
  Table t[4];
};

// n (> 0) values, each different from the one before.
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

int Between(int low, int high, std::mt19937* random) {
  return std::uniform_int_distribution<int>(low, high)(*random);
}

// How the tables of one case are made. `kinds`: the kinds of form the shape is for;
// `shared`: every position gets the same table; `mustFit`: every form of those kinds
// takes it (otherwise a form may refuse it, and must be exact when it does not).
struct ShapeCase {
  const char* name;
  unsigned kinds;
  bool shared;
  bool mustFit;
  void (*make)(uint8_t* t, int position, std::mt19937* random);
};

constexpr unsigned Kind(int kind) { return 1u << kind; }

const ShapeCase kShapes[] = {
    {"AnyShared", Kind(ROWKERNEL_TABLE) | Kind(ROWKERNEL_LOOKUP), true, true,
     [](uint8_t* t, int, std::mt19937* r) { RandomTable(t, r); }},
    {"Any", Kind(ROWKERNEL_TABLE) | Kind(ROWKERNEL_LOOKUP), false, true,
     [](uint8_t* t, int, std::mt19937* r) { RandomTable(t, r); }},
    {"StepsShared", Kind(ROWKERNEL_STEPS), true, true,
     [](uint8_t* t, int, std::mt19937* r) { StepTable(t, Between(0, ROWKERNEL_MAX_STEPS, r), r); }},
    {"Steps", Kind(ROWKERNEL_STEPS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { StepTable(t, Between(0, ROWKERNEL_MAX_STEPS, r), r); }},
    {"StepsMost", Kind(ROWKERNEL_STEPS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { StepTable(t, ROWKERNEL_MAX_STEPS, r); }},
    {"StepsPosterized", Kind(ROWKERNEL_STEPS), false, true,
     [](uint8_t* t, int, std::mt19937* r) {
       PosterizedByToneMap(t, Between(1, ROWKERNEL_MAX_STEPS + 1, r));
     }},
    {"BandsShared", Kind(ROWKERNEL_BANDS), true, true,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, Between(1, 64, r), r); }},
    // Up to 16 bands per position: four positions stay within 64 band values.
    {"Bands", Kind(ROWKERNEL_BANDS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, Between(1, 16, r), r); }},
    {"BandsOneTable", Kind(ROWKERNEL_BANDS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, Between(1, 4, r), r); }},
    // More than 64 band values: the forms with 128 take them.
    {"BandsWideShared", Kind(ROWKERNEL_BANDS), true, false,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, Between(65, 128, r), r); }},
    {"BandsWide", Kind(ROWKERNEL_BANDS), false, false,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, Between(17, 32, r), r); }},
    // 2^j bands everywhere: found by shifting, not multiplying.
    {"BandsPowerOfTwoShared", Kind(ROWKERNEL_BANDS), true, true,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, 1 << Between(0, 6, r), r); }},
    {"BandsPowerOfTwo", Kind(ROWKERNEL_BANDS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { BandTable(t, 8, r); }},
    {"BandsPosterized", Kind(ROWKERNEL_BANDS), false, true,
     [](uint8_t* t, int, std::mt19937* r) { PosterizedByToneMap(t, Between(-1, 16, r)); }},
    {"BandsPosterizedEqualPair", Kind(ROWKERNEL_BANDS), false, true,
     [](uint8_t* t, int position, std::mt19937*) { PosterizedByToneMap(t, 5 + 20 * (position / 2)); }},
    {"LevelsShared", Kind(ROWKERNEL_LEVELS), true, true,
     [](uint8_t* t, int, std::mt19937* r) { PosterizedByToneMap(t, Between(4, 256, r)); }},
    // Every position its own count, now and then one value or the identity.
    {"Levels", Kind(ROWKERNEL_LEVELS), false, true,
     [](uint8_t* t, int, std::mt19937* r) {
       int pick = Between(0, 9, r);
       PosterizedByToneMap(t, pick == 0 ? 1 : pick == 1 ? 256 : Between(4, 255, r));
     }},
    // 236 levels: the count whose values the short division misses.
    {"LevelsExactDivision", Kind(ROWKERNEL_LEVELS), false, true,
     [](uint8_t* t, int position, std::mt19937*) { PosterizedByToneMap(t, position == 1 ? 9 : 236); }},
    {"LevelsNearlyIdentity", Kind(ROWKERNEL_LEVELS), false, true,
     [](uint8_t* t, int position, std::mt19937*) { PosterizedByToneMap(t, 255 - position); }},
    {"Identity", Kind(ROWKERNEL_COPY), true, true,
     [](uint8_t* t, int, std::mt19937*) { PosterizedByToneMap(t, 256); }},
};

// "bands/avx2" as a test name: "BandsAvx2".
std::string FormCaseName(const char* name) {
  std::string out;
  bool upper = true;
  for (const char* c = name; *c; ++c) {
    if (*c == '/') {
      upper = true;
      continue;
    }
    out += upper && *c >= 'a' && *c <= 'z' ? (char)(*c - 'a' + 'A') : *c;
    upper = false;
  }
  return out;
}

// Whether this process may run the form: the processor has its instructions and
// POSTER_SIMD leaves them.
bool ProcessorRuns(int form) {
  const uint32_t needs = kRowKernelForms[form].features;
  return (RowKernelFeatures() & needs) == needs;
}

struct ExactCase {
  std::string name;
  int form;
  ShapeCase shape;
  int bytesPerPixel;
  unsigned seed;
};

std::vector<ExactCase> ExactCases() {
  std::vector<ExactCase> cases;
  for (int form = 0; form < kRowKernelFormCount; ++form)
    for (const ShapeCase& shape : kShapes) {
      if (!(shape.kinds & Kind(kRowKernelForms[form].kind))) continue;
      for (int bpp : {1, 3, 4})
        for (unsigned seed = 1; seed <= 6; ++seed)
          cases.push_back({FormCaseName(kRowKernelForms[form].name) + shape.name + "Bpp" +
                               std::to_string(bpp) + "Seed" + std::to_string(seed),
                           form, shape, bpp, seed});
    }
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

// The first byte at or after p on a 64-byte boundary.
uint8_t* Aligned64(uint8_t* p) {
  return p + ((0u - (uintptr_t)p) & 63u);
}

// Maps rows of the given lengths at a few offsets from a 64-byte boundary, separately
// and in place: on the boundary (a period of 3 streams there past the caches), odd, and
// at 4 and 36 (heads of 60 and 28 bytes, which a period of 4 can take).
void ExpectExact(const RowKernel& kernel, const Tables& tables, int bpp,
                 const std::vector<int>& lengths) {
  for (int pixels : lengths) {
    for (int misalign : {0, 1, 4, 7, 36}) {
      SCOPED_TRACE("pixels " + std::to_string(pixels) + " at +" + std::to_string(misalign));
      const std::vector<uint8_t> source = Pattern(pixels, bpp, misalign);
      std::vector<uint8_t> expected(source.size());
      for (size_t i = 0; i < source.size(); ++i) expected[i] = tables.t[i % bpp][source[i]];

      const size_t guard = 64, size = 64 + misalign + source.size() + guard;
      std::vector<uint8_t> inBlock(size + 63, 0x5A), outBlock(size + 63, 0xEE);
      // Both rows at the same offset from a boundary, as rows of two frames are.
      uint8_t* const in = Aligned64(inBlock.data()) + 64;
      uint8_t* const out = Aligned64(outBlock.data()) + 64;
      const size_t n = source.size();
      memcpy(in + misalign, source.data(), n);
      RowKernelRun(&kernel, in + misalign, out + misalign, pixels);
      ASSERT_EQ(std::vector<uint8_t>(out + misalign, out + misalign + n), expected);
      for (uint8_t* p = outBlock.data(); p < outBlock.data() + outBlock.size(); ++p) {
        if (p < out + misalign || p >= out + misalign + n) {
          ASSERT_EQ(*p, 0xEE) << "byte " << (p - out - misalign) << " outside the row was written";
        }
      }
      ASSERT_EQ(std::vector<uint8_t>(in + misalign, in + misalign + n), source)
          << "the source was written";

      RowKernelRun(&kernel, in + misalign, in + misalign, pixels);
      ASSERT_EQ(std::vector<uint8_t>(in + misalign, in + misalign + n), expected) << "in place";
      for (uint8_t* p = in + misalign + n; p < inBlock.data() + inBlock.size(); ++p)
        ASSERT_EQ(*p, 0x5A);
    }
  }
}

class Exact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exact, EveryByteAsItsTable) {
  const ExactCase& c = GetParam();
  const RowKernelForm& form = kRowKernelForms[c.form];
  if (!ProcessorRuns(c.form))
    GTEST_SKIP() << form.name << ": needs instructions this processor lacks or POSTER_SIMD takes away";
  const int bpp = c.bytesPerPixel;
  std::mt19937 random(c.seed * 7919u + (unsigned)bpp);
  Tables tables;
  for (int k = 0; k < bpp; ++k) {
    if (c.shape.shared && k > 0)
      memcpy(tables.t[k], tables.t[0], 256);
    else
      c.shape.make(tables.t[k], k, &random);
  }
  // Planned for rows in cache and for rows past the caches (where a loop may stream).
  for (int place : {ROWKERNEL_IN_CACHE, ROWKERNEL_PAST_CACHES}) {
    SCOPED_TRACE(place == ROWKERNEL_IN_CACHE ? "rows in cache" : "rows past the caches");
    RowKernel kernel;
    const int planned = RowKernelPlanForm(&kernel, bpp, tables.t, ROWKERNEL_ALL, c.form, place);
    if (c.shape.mustFit) {
      ASSERT_EQ(planned, 1) << form.name << " refused the tables";
      ASSERT_EQ(kernel.form, c.form);
    }

    // Every value at every position, then every length of a few blocks for the tails.
    const int block = (form.lanes ? form.lanes : 16) * 3;
    std::vector<int> lengths = {256, 256 + 47};
    for (int n = 0; n <= 3 * block / bpp + 5; ++n) lengths.push_back(n);
    ExpectExact(kernel, tables, bpp, lengths);
  }
}

INSTANTIATE_TEST_SUITE_P(RowKernel, Exact, ::testing::ValuesIn(ExactCases()),
                         [](const ::testing::TestParamInfo<ExactCase>& p) { return p.param.name; });

// A page of memory followed by a page that may not be touched.
class PageEnd {
 public:
  PageEnd() {
    base_ = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_) VirtualProtect(base_ + kPage, kPage, PAGE_NOACCESS, &old);
  }
  ~PageEnd() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  PageEnd(const PageEnd&) = delete;
  PageEnd& operator=(const PageEnd&) = delete;
  bool ok() const { return base_ != nullptr; }
  // The last n bytes before the no-access page.
  uint8_t* Last(size_t n) { return base_ + kPage - n; }

 private:
  static const size_t kPage = 4096;
  uint8_t* base_ = nullptr;
};

// Rows that end where a no-access page begins, source and destination, and in place:
// every form, planned for rows in cache and past the caches, maps every length up to a few
// blocks without reading or writing past the row (a fault ends the test program).
TEST(RowKernelPageEnd, EveryFormStaysInsideTheRow) {
  PageEnd sourcePage, destinationPage;
  ASSERT_TRUE(sourcePage.ok() && destinationPage.ok());
  std::mt19937 random(23);
  for (int form = 0; form < kRowKernelFormCount; ++form) {
    const RowKernelForm& f = kRowKernelForms[form];
    if (!ProcessorRuns(form)) continue;
    for (int bpp : {1, 3, 4}) {
      SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(bpp) + " bytes per pixel");
      Tables tables;
      for (int k = 0; k < bpp; ++k) {
        if (f.kind == ROWKERNEL_COPY)
          PosterizedByToneMap(tables.t[k], 256);
        else if (f.kind == ROWKERNEL_TABLE || f.kind == ROWKERNEL_LOOKUP)
          RandomTable(tables.t[k], &random);
        else
          PosterizedByToneMap(tables.t[k], 4 + 2 * k);
      }
      for (int place : {ROWKERNEL_IN_CACHE, ROWKERNEL_PAST_CACHES}) {
        RowKernel kernel;
        ASSERT_EQ(RowKernelPlanForm(&kernel, bpp, tables.t, ROWKERNEL_ALL, form, place), 1);
        const int block = (f.lanes ? f.lanes : 16) * 3;
        for (int pixels = 0; pixels <= 3 * block / bpp + 2; ++pixels) {
          const size_t bytes = (size_t)pixels * bpp;
          const std::vector<uint8_t> row = Pattern(pixels, bpp, pixels);
          uint8_t* in = sourcePage.Last(bytes);
          uint8_t* out = destinationPage.Last(bytes);
          if (bytes) memcpy(in, row.data(), bytes);
          RowKernelRun(&kernel, in, out, pixels);
          for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(out[i], tables.t[i % bpp][row[i]]) << pixels << " pixels, byte " << i;
          RowKernelRun(&kernel, in, in, pixels);
          for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(in[i], tables.t[i % bpp][row[i]]) << pixels << " pixels in place, byte " << i;
        }
      }
    }
  }
}

// Every level count the effect can set, alone and beside another count: each level form
// takes every count from 4 up, and whatever form the plan picks is exact.
TEST(RowKernelLevels, EveryLevelCount) {
  for (int levels = -1; levels <= 257; ++levels) {
    SCOPED_TRACE("levels " + std::to_string(levels));
    Tables tables;
    PosterizedByToneMap(tables.t[0], levels);
    PosterizedByToneMap(tables.t[1], levels);
    PosterizedByToneMap(tables.t[2], 261 - levels);
    PosterizedByToneMap(tables.t[3], 7);
    RowKernel kernel;
    for (int form = 0; form < kRowKernelFormCount; ++form) {
      if (kRowKernelForms[form].kind != ROWKERNEL_LEVELS || !ProcessorRuns(form)) continue;
      if (levels >= 4 && levels <= 255) {
        EXPECT_EQ(RowKernelPlanForm(&kernel, 1, tables.t, ROWKERNEL_ALL, form, ROWKERNEL_IN_CACHE), 1)
            << kRowKernelForms[form].name;
      }
    }
    for (int bpp : {1, 3, 4}) {
      RowKernelPlan(&kernel, bpp, tables.t, RowKernelFeatures(), ROWKERNEL_IN_CACHE);
      const std::vector<uint8_t> source = Pattern(256 + 5, bpp, levels);
      std::vector<uint8_t> out(source.size());
      RowKernelRun(&kernel, source.data(), out.data(), 256 + 5);
      for (size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(out[i], tables.t[i % bpp][source[i]])
            << "byte " << i << ", " << bpp << " bytes per pixel, form "
            << RowKernelFormName(kernel.form);
    }
  }
}

// Posterised tables with one entry off by one, or one band edge moved: whichever form
// accepts them must still give every byte of them.
TEST(RowKernelPlanForm, NearMissesStayExact) {
  std::mt19937 random(11);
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
    for (int form = 0; form < kRowKernelFormCount; ++form) {
      if (!ProcessorRuns(form)) continue;
      RowKernel kernel;
      if (!RowKernelPlanForm(&kernel, 1, tables.t, ROWKERNEL_ALL, form, ROWKERNEL_IN_CACHE)) continue;
      uint8_t in[256], out[256];
      for (int v = 0; v < 256; ++v) in[v] = (uint8_t)v;
      RowKernelRun(&kernel, in, out, 256);
      for (int v = 0; v < 256; ++v)
        ASSERT_EQ(out[v], tables.t[0][v]) << "levels " << levels << ", entry " << s << " changed, "
                                          << kRowKernelForms[form].name << ", input " << v;
    }
  }
}

// A plan asked for a form that cannot reproduce the tables falls back to the tables.
TEST(RowKernelPlanForm, RefusesWhatItCannotReproduce) {
  std::mt19937 random(5);
  Tables step13, uneven, identity, bands65, bands129, twoLevels, bandValues;
  StepTable(step13.t[0], ROWKERNEL_MAX_STEPS + 1, &random);
  // Two bands whose boundary is off the even cut (128).
  for (int s = 0; s < 256; ++s) uneven.t[0][s] = s < 100 ? 3 : 9;
  PosterizedByToneMap(identity.t[0], 256);
  BandTable(bands65.t[0], 65, &random);
  BandTable(bands129.t[0], ROWKERNEL_MAX_BAND_VALUES + 1, &random);
  PosterizedByToneMap(twoLevels.t[0], 2);
  BandTable(bandValues.t[0], 100, &random);
  // Each case: the tables, and the kind of form (every form of it refuses) or the one form.
  struct Case {
    const char* name;
    const Tables* tables;
    int kind;
    const char* form;
  } cases[] = {
      {"StepsTooMany", &step13, ROWKERNEL_STEPS, nullptr},
      {"BandsUneven", &uneven, ROWKERNEL_BANDS, nullptr},
      {"BandsTooMany", &bands129, ROWKERNEL_BANDS, nullptr},
      {"BandsTooManyForShuffles", &bands65, -1, "bands/ssse3"},
      {"BandsTooManyForShufflesAvx2", &bands65, -1, "bands/avx2"},
      {"CopyNotIdentity", &uneven, ROWKERNEL_COPY, nullptr},
      {"LevelsTwo", &twoLevels, ROWKERNEL_LEVELS, nullptr},
      {"LevelsAnyValues", &bandValues, ROWKERNEL_LEVELS, nullptr},
  };
  int checked = 0;
  for (const Case& c : cases) {
    for (int form = 0; form < kRowKernelFormCount; ++form) {
      const RowKernelForm& f = kRowKernelForms[form];
      if (c.form ? strcmp(f.name, c.form) != 0 : f.kind != c.kind) continue;
      SCOPED_TRACE(std::string(c.name) + " " + f.name);
      RowKernel kernel;
      EXPECT_EQ(RowKernelPlanForm(&kernel, 1, c.tables->t, ROWKERNEL_ALL, form, ROWKERNEL_IN_CACHE), 0);
      EXPECT_STREQ(RowKernelFormName(kernel.form), "table");
      uint8_t in[5] = {0, 99, 100, 200, 255}, out[5];
      RowKernelRun(&kernel, in, out, 5);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.tables->t[0][in[i]]);
      ++checked;
    }
  }
  EXPECT_GE(checked, (int)(sizeof cases / sizeof cases[0])) << "a case names no form";
}

// A form is planned only with every instruction set it needs: without any one of them
// the plan falls back to the tables.
TEST(RowKernelPlanForm, NeedsEveryInstructionSet) {
  // Tables every form of the kind takes: the identity for the copy, eight levels else.
  Tables identity, eight;
  PosterizedByToneMap(identity.t[0], 256);
  PosterizedByToneMap(eight.t[0], 8);
  for (int form = 0; form < kRowKernelFormCount; ++form) {
    const RowKernelForm& f = kRowKernelForms[form];
    const Tables& tables = f.kind == ROWKERNEL_COPY ? identity : eight;
    RowKernel kernel;
    EXPECT_EQ(RowKernelPlanForm(&kernel, 1, tables.t, ROWKERNEL_ALL, form, ROWKERNEL_IN_CACHE), 1) << f.name;
    for (uint32_t bit = 1; bit & ROWKERNEL_ALL; bit <<= 1) {
      if (!(f.features & bit)) continue;
      SCOPED_TRACE(std::string(f.name) + " without feature " + std::to_string(bit));
      EXPECT_EQ(RowKernelPlanForm(&kernel, 1, tables.t, ROWKERNEL_ALL & ~bit, form, ROWKERNEL_IN_CACHE), 0);
      EXPECT_STREQ(RowKernelFormName(kernel.form), "table");
    }
  }
}

// The bands forms on 64-byte vectors take up to 128 band values.
TEST(RowKernelPlanForm, WideBandsTakeTwiceTheValues) {
  std::mt19937 random(17);
  Tables tables;
  BandTable(tables.t[0], ROWKERNEL_MAX_BAND_VALUES, &random);
  const int form = RowKernelFormIndex("bands/avx512vbmi");
  ASSERT_GE(form, 0);
  if (!ProcessorRuns(form))
    GTEST_SKIP() << "bands/avx512vbmi: needs instructions this processor lacks or POSTER_SIMD takes away";
  RowKernel kernel;
  ASSERT_EQ(RowKernelPlanForm(&kernel, 1, tables.t, ROWKERNEL_ALL, form, ROWKERNEL_IN_CACHE), 1);
  ExpectExact(kernel, tables, 1, {256, 1000, 63});
}

// Other layouts plan nothing, and a row with them writes nothing.
TEST(RowKernelPlan, OtherLayoutsWriteNothing) {
  Tables tables;
  memset(&tables, 7, sizeof tables);
  for (int bpp : {0, 2, 5, -1}) {
    SCOPED_TRACE(bpp);
    RowKernel kernel;
    RowKernelPlan(&kernel, bpp, tables.t, ROWKERNEL_ALL, ROWKERNEL_IN_CACHE);
    EXPECT_EQ(kernel.form, -1);
    uint8_t in[16] = {1, 2, 3}, out[16];
    memset(out, 0xEE, sizeof out);
    RowKernelRun(&kernel, in, out, 4);
    for (uint8_t b : out) EXPECT_EQ(b, 0xEE);
  }
}

}  // namespace
