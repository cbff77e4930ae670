// tone/rowkernel_forms.cpp
// The table of row kernel forms (see tone/rowkernel_forms.h). Costs are tenths of a
// nanosecond per 64 bytes with source and destination in cache, measured form by form
// on the development machine (`poster_bench --forms`), and the shares of memory's speed
// kept on rows in memory likewise (`poster_bench --forms-memory`, 95 % or more counted
// as 100); the plan takes the cheapest form that fits, so only their order matters.
// Set rather than measured: the SSE forms keep 100, so that they stay in their order in
// cache on rows in memory too (measured there, the level form keeps 67 % but the band
// form with four shuffles falls further behind than its cost says, 53 %, and their order
// in cache is the better one); and so does the AVX2 step form (measured 94-101 % with
// up to three changes, 85-92 % with seven), so that it keeps its place ahead of the SSE
// step form (45 % with seven). The rows run from the least planning work
// (the copy and the lookup need none) to the most.
#include "tone/rowkernel_forms.h"

#include <string.h>

#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_plan.h"

namespace {

const uint32_t kVbmi = ROWKERNEL_AVX512BW | ROWKERNEL_AVX512VBMI;
const uint32_t kSsse3 = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;

int Period(RowPlanInput* input) { return input->kernel->period; }

// The step forms: each step costs the same, up to the most a lane can take.
int StepsCost(RowPlanInput* input, int perStep, int fixed) {
  const int steps = RowPlanMostChanges(input);
  return steps > ROWKERNEL_MAX_STEPS ? ROWKERNEL_NO_FIT : fixed + perStep * steps;
}

// The shuffle band forms: one shuffle per 16 band values, at most 64 values; lanes of
// their own (period 3 or 4) add their offsets.
int ShuffleBandsCost(RowPlanInput* input, int perTable, int fixed, int offsets) {
  const int values = RowPlanBandValues(input);
  if (values > 64) return ROWKERNEL_NO_FIT;
  return fixed + perTable * ((values + 15) / 16) + (Period(input) != 1 ? offsets : 0);
}

}  // namespace

const RowKernelForm kRowKernelForms[] = {
    {"copy", ROWKERNEL_COPY, 0, 0,
     [](RowPlanInput*) { return 0; }, {100, 100, 100}, RowPlanCopy, RowCopyLoop},
    {"lookup/avx512vbmi", ROWKERNEL_LOOKUP, kVbmi, 64,
     [](RowPlanInput* in) { return Period(in) == 1 ? 14 : Period(in) == 3 ? 33 : 43; }, {100, 86, 80},
     RowPlanLookup, RowLookupAvx512},
    {"bands/avx512vbmi", ROWKERNEL_BANDS, kVbmi, 64,
     [](RowPlanInput* in) {
       if (RowPlanBandValues(in) > ROWKERNEL_MAX_BAND_VALUES) return (int)ROWKERNEL_NO_FIT;
       return Period(in) == 3 ? 17 : 14;
     }, {100, 89, 91},
     RowPlanBands, RowBandsAvx512},
    {"levels/avx512bw", ROWKERNEL_LEVELS, ROWKERNEL_AVX512BW, 64,
     [](RowPlanInput* in) { return Period(in) == 3 ? 24 : 18; }, {86, 66, 82}, RowPlanLevels, RowLevelsAvx512},
    {"steps/avx2", ROWKERNEL_STEPS, ROWKERNEL_AVX2, 32,
     [](RowPlanInput* in) { return StepsCost(in, 6, 8); }, {100, 100, 100}, RowPlanSteps, RowStepsAvx2},
    {"bands/avx2", ROWKERNEL_BANDS, ROWKERNEL_AVX2, 32,
     [](RowPlanInput* in) { return ShuffleBandsCost(in, 8, 7, 7); }, {100, 100, 100}, RowPlanBands, RowBandsAvx2},
    {"levels/avx2", ROWKERNEL_LEVELS, ROWKERNEL_AVX2, 32,
     [](RowPlanInput* in) { return Period(in) == 3 ? 35 : 25; }, {100, 100, 100}, RowPlanLevels, RowLevelsAvx2},
    {"steps/sse2", ROWKERNEL_STEPS, ROWKERNEL_SSE2, 16,
     [](RowPlanInput* in) { return StepsCost(in, 12, 22); }, {100, 100, 100}, RowPlanSteps, RowStepsSse2},
    {"bands/ssse3", ROWKERNEL_BANDS, kSsse3, 16,
     [](RowPlanInput* in) { return ShuffleBandsCost(in, 17, 16, 3); }, {100, 100, 100}, RowPlanBands, RowBandsSsse3},
    {"levels/sse2", ROWKERNEL_LEVELS, ROWKERNEL_SSE2, 16,
     [](RowPlanInput* in) { return Period(in) == 3 ? 50 : 48; }, {100, 100, 100}, RowPlanLevels, RowLevelsSse2},
    {"table", ROWKERNEL_TABLE, 0, 0,
     [](RowPlanInput*) { return 200; }, {100, 100, 100}, RowPlanAny, RowTableLoop},
};

const int kRowKernelFormCount = sizeof kRowKernelForms / sizeof kRowKernelForms[0];
static_assert(sizeof kRowKernelForms / sizeof kRowKernelForms[0] <= ROWKERNEL_MAX_FORMS,
              "the plan ranks at most ROWKERNEL_MAX_FORMS forms");

int RowKernelFormIndex(const char* name) {
  for (int f = 0; f < kRowKernelFormCount; ++f)
    if (!strcmp(kRowKernelForms[f].name, name)) return f;
  return -1;
}

const char* RowKernelFormName(int form) {
  return form >= 0 && form < kRowKernelFormCount ? kRowKernelForms[form].name : "none";
}
