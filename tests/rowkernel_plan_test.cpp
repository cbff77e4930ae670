// tests/rowkernel_plan_test.cpp
// Which form a run gets: the copy for identity tables, the vector forms only where the
// processor has them, the band form for the posterisation of the defaults, the tables
// where no vector form fits. Equal tables at every position make one table of period 1.
#include <gtest/gtest.h>
#include <string.h>

#include "tests/support/case_name.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"
#include "tests/rowkernel_tables.h"
#include "tone/tonemap.h"

namespace {


struct PlanCase {
  const char* name;
  int bytesPerPixel;
  int levels[4];
  uint32_t features;
  const char* form;
  int period;
};

const uint32_t kAll = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;

const PlanCase kPlanCases[] = {
    {"IdentityRgb", 3, {256, 256, 256}, kAll, "copy", 1},
    {"IdentityWithoutVectors", 4, {256, 300, 256, 256}, 0, "copy", 1},
    {"DefaultsGrey", 1, {8}, kAll, "bands/ssse3", 1},
    {"DefaultsRgb", 3, {8, 8, 8}, kAll, "bands/ssse3", 1},
    {"DefaultsCmyk", 4, {8, 8, 8, 8}, kAll, "bands/ssse3", 1},
    {"DefaultsSse2Only", 3, {8, 8, 8}, ROWKERNEL_SSE2, "levels/sse2", 1},
    {"DefaultsNoVectors", 3, {8, 8, 8}, 0, "table", 1},
    {"UnlockedRgb", 3, {5, 3, 8}, kAll, "bands/ssse3", 3},
    {"UnlockedCmyk", 4, {8, 3, 5, 2}, kAll, "bands/ssse3", 4},
    {"TwoLevels", 3, {2, 2, 2}, kAll, "bands/ssse3", 1},
    {"TwoLevelsSse2Only", 3, {2, 3, 2}, ROWKERNEL_SSE2, "steps/sse2", 3},
    {"OneValue", 1, {1}, kAll, "steps/sse2", 1},
    {"ManyBandsRgb", 3, {40, 40, 40}, kAll, "bands/ssse3", 1},
    {"ManyLevelsSse2Only", 1, {14}, ROWKERNEL_SSE2, "levels/sse2", 1},
    {"NearlyIdentity", 3, {255, 254, 253}, kAll, "levels/sse2", 3},
    {"NearlyIdentityCmyk", 4, {255, 253, 254, 252}, kAll, "levels/sse2", 4},
    {"IdentityBesideLevels", 3, {256, 100, 256}, kAll, "levels/sse2", 3},
    {"NearlyIdentityNoVectors", 3, {255, 254, 253}, 0, "table", 3},
    // Two levels fit neither the level form nor, beside 200, the other two.
    {"TwoBesideMany", 3, {2, 200, 200}, kAll, "table", 3},
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, ChoosesTheForm) {
  const PlanCase& c = GetParam();
  uint8_t tables[4][256];
  for (int k = 0; k < c.bytesPerPixel; ++k) PosterizedByToneMap(tables[k], c.levels[k]);
  RowKernel kernel;
  RowKernelPlan(&kernel, c.bytesPerPixel, tables, c.features);
  EXPECT_STREQ(RowKernelFormName(kernel.form), c.form);
  EXPECT_EQ(kernel.period, c.period);
}

INSTANTIATE_TEST_SUITE_P(RowKernel, Plan, ::testing::ValuesIn(kPlanCases), CaseName<PlanCase>);

}  // namespace
