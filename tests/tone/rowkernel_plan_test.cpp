// tests/tone/rowkernel_plan_test.cpp
// Which form a run gets: the copy for identity tables, the vector forms only where the
// processor has them, the widest that fits, the tables where no vector form fits; on
// rows in memory, the forms that keep pace with memory. Equal
// tables at every position make one table of period 1. The features are given, so every
// row holds on any processor.
#include <gtest/gtest.h>
#include <string.h>

#include "tests/tone/rowkernel_tables.h"
#include "tests/support/case_name.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"
#include "tone/tonemap.h"

namespace {

struct PlanCase {
  const char* name;
  int bytesPerPixel;
  int levels[4];
  uint32_t features;
  const char* form;
  int period;
  int place = ROWKERNEL_IN_CACHE;
};

const uint32_t kSse2 = ROWKERNEL_SSE2;
const uint32_t kSsse3 = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;
const uint32_t kAvx2 = kSsse3 | ROWKERNEL_AVX2;
const uint32_t kAll = ROWKERNEL_ALL;

const PlanCase kPlanCases[] = {
    {"IdentityRgb", 3, {256, 256, 256}, kAll, "copy", 1},
    {"IdentityWithoutVectors", 4, {256, 300, 256, 256}, 0, "copy", 1},
    // Processors with 64-byte permutes.
    {"DefaultsGrey", 1, {8}, kAll, "lookup/avx512vbmi", 1},
    {"DefaultsRgb", 3, {8, 8, 8}, kAll, "lookup/avx512vbmi", 1},
    {"DefaultsCmyk", 4, {8, 8, 8, 8}, kAll, "lookup/avx512vbmi", 1},
    {"NearlyIdentityGrey", 1, {255}, kAll, "lookup/avx512vbmi", 1},
    {"UnlockedRgb", 3, {5, 3, 8}, kAll, "bands/avx512vbmi", 3},
    {"UnlockedCmyk", 4, {8, 3, 5, 2}, kAll, "bands/avx512vbmi", 4},
    {"ManyBandsRgb", 3, {40, 41, 42}, kAll, "bands/avx512vbmi", 3},
    {"NearlyIdentityRgb", 3, {255, 254, 253}, kAll, "levels/avx512bw", 3},
    {"NearlyIdentityCmyk", 4, {255, 253, 254, 252}, kAll, "levels/avx512bw", 4},
    // Two levels fit neither a level form nor, beside 200, a band form.
    {"TwoBesideMany", 3, {2, 200, 200}, kAll, "lookup/avx512vbmi", 3},
    // Without them, AVX2.
    {"DefaultsAvx2", 3, {8, 8, 8}, kAvx2, "bands/avx2", 1},
    {"TwoLevelsAvx2", 3, {2, 2, 2}, kAvx2, "steps/avx2", 1},
    {"UnlockedRgbAvx2", 3, {5, 3, 8}, kAvx2, "bands/avx2", 3},
    {"NearlyIdentityAvx2", 3, {255, 254, 253}, kAvx2, "levels/avx2", 3},
    {"TwoBesideManyAvx2", 3, {2, 200, 200}, kAvx2, "table", 3},
    // SSE2 and SSSE3 only.
    {"DefaultsGreySsse3", 1, {8}, kSsse3, "bands/ssse3", 1},
    {"DefaultsRgbSsse3", 3, {8, 8, 8}, kSsse3, "bands/ssse3", 1},
    {"DefaultsSse2Only", 3, {8, 8, 8}, kSse2, "levels/sse2", 1},
    {"DefaultsNoVectors", 3, {8, 8, 8}, 0, "table", 1},
    {"UnlockedRgbSsse3", 3, {5, 3, 8}, kSsse3, "bands/ssse3", 3},
    {"UnlockedCmykSsse3", 4, {8, 3, 5, 2}, kSsse3, "bands/ssse3", 4},
    {"TwoLevelsSsse3", 3, {2, 2, 2}, kSsse3, "bands/ssse3", 1},
    {"TwoLevelsSse2Only", 3, {2, 3, 2}, kSse2, "steps/sse2", 3},
    {"OneValueSsse3", 1, {1}, kSsse3, "steps/sse2", 1},
    {"ManyBandsSsse3", 3, {40, 40, 40}, kSsse3, "levels/sse2", 1},
    {"ManyLevelsSse2Only", 1, {14}, kSse2, "levels/sse2", 1},
    {"NearlyIdentitySsse3", 3, {255, 254, 253}, kSsse3, "levels/sse2", 3},
    {"IdentityBesideLevelsSsse3", 3, {256, 100, 256}, kSsse3, "levels/sse2", 3},
    {"NearlyIdentityNoVectors", 3, {255, 254, 253}, 0, "table", 3},
    {"TwoBesideManySsse3", 3, {2, 200, 200}, kSsse3, "table", 3},
    // Rows in memory: the forms that fall behind memory there give way to those that
    // keep pace; where every form keeps pace the plan is the one in cache.
    {"NearlyIdentityRgbInMemory", 3, {255, 254, 253}, kAll, "levels/avx2", 3, ROWKERNEL_IN_MEMORY},
    {"NearlyIdentityCmykInMemory", 4, {255, 253, 254, 252}, kAll, "levels/avx2", 4,
     ROWKERNEL_IN_MEMORY},
    {"NearlyIdentityGreyInMemory", 1, {255}, kAll, "lookup/avx512vbmi", 1, ROWKERNEL_IN_MEMORY},
    {"DefaultsRgbInMemory", 3, {8, 8, 8}, kAll, "lookup/avx512vbmi", 1, ROWKERNEL_IN_MEMORY},
    {"UnlockedRgbInMemory", 3, {5, 3, 8}, kAll, "bands/avx2", 3, ROWKERNEL_IN_MEMORY},
    {"TwoBesideManyInMemory", 3, {2, 200, 200}, kAll, "lookup/avx512vbmi", 3,
     ROWKERNEL_IN_MEMORY},
    {"IdentityInMemory", 3, {256, 256, 256}, kAll, "copy", 1, ROWKERNEL_IN_MEMORY},
    {"NearlyIdentityRgbPastCaches", 3, {255, 254, 253}, kAll, "levels/avx2", 3,
     ROWKERNEL_PAST_CACHES},
    {"DefaultsGreyPastCaches", 1, {8}, kAll, "lookup/avx512vbmi", 1, ROWKERNEL_PAST_CACHES},
    // Without AVX-512 and AVX2 the order is that in cache, ties in memory included.
    {"TwoLevelsSsse3InMemory", 3, {2, 2, 2}, kSsse3, "bands/ssse3", 1, ROWKERNEL_IN_MEMORY},
    {"ManyBandsSsse3InMemory", 3, {40, 40, 40}, kSsse3, "levels/sse2", 1, ROWKERNEL_IN_MEMORY},
    {"DefaultsGreySsse3InMemory", 1, {8}, kSsse3, "bands/ssse3", 1, ROWKERNEL_IN_MEMORY},
    {"NearlyIdentitySsse3InMemory", 3, {255, 254, 253}, kSsse3, "levels/sse2", 3,
     ROWKERNEL_IN_MEMORY},
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, ChoosesTheForm) {
  const PlanCase& c = GetParam();
  uint8_t tables[4][256];
  for (int k = 0; k < c.bytesPerPixel; ++k) PosterizedByToneMap(tables[k], c.levels[k]);
  RowKernel kernel;
  RowKernelPlan(&kernel, c.bytesPerPixel, tables, c.features, c.place);
  EXPECT_STREQ(RowKernelFormName(kernel.form), c.form);
  EXPECT_EQ(kernel.period, c.period);
}

INSTANTIATE_TEST_SUITE_P(RowKernel, Plan, ::testing::ValuesIn(kPlanCases), CaseName<PlanCase>);

// Every name in the table is unique and found again by RowKernelFormIndex; a form
// needs only instruction sets the features know.
TEST(RowKernelForms, NamesAndFeatures) {
  for (int form = 0; form < kRowKernelFormCount; ++form) {
    const RowKernelForm& f = kRowKernelForms[form];
    SCOPED_TRACE(f.name);
    EXPECT_EQ(RowKernelFormIndex(f.name), form);
    EXPECT_EQ(f.features & ~(uint32_t)ROWKERNEL_ALL, 0u);
    EXPECT_TRUE(f.lanes == 0 || f.lanes == 16 || f.lanes == 32 || f.lanes == 64);
  }
  EXPECT_EQ(RowKernelFormIndex("no such form"), -1);
  EXPECT_STREQ(RowKernelFormName(-1), "none");
  EXPECT_STREQ(RowKernelFormName(kRowKernelFormCount), "none");
}

}  // namespace
