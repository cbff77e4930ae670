// tone/rowkernel.cpp
// The run's plan: of the forms in the table (tone/rowkernel_forms.h) that this
// processor runs, the cheapest that reproduces the composed tables, chosen once; and the
// row call that runs it.
#include "tone/rowkernel.h"

#include <string.h>

#include "tone/rowkernel_forms.h"
#include "tone/rowkernel_plan.h"
#include "tone/rowkernel_table.h"

namespace {

// Tables in place, period set, no form taken; false for a layout that is left alone.
bool Prepare(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256], int place) {
  kernel->form = -1;
  kernel->stream = place == ROWKERNEL_PAST_CACHES ? 1 : 0;
  kernel->blocks = nullptr;
  kernel->bytesPerPixel = 0;
  kernel->period = 1;
  kernel->lanes = 0;
  kernel->phases = 1;
  kernel->count = 0;
  kernel->bandShift = 0;
  if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return false;
  kernel->bytesPerPixel = bytesPerPixel;
  memcpy(kernel->tables, tables, 256 * (size_t)bytesPerPixel);
  for (int p = 1; p < bytesPerPixel; ++p)
    if (memcmp(tables[p], tables[0], 256)) kernel->period = bytesPerPixel;
  return true;
}

bool Runs(const RowKernelForm& form, uint32_t features) {
  return (form.features & features) == form.features;
}

// Plans form f on the prepared kernel and takes its loop; false when it does not fit.
bool Take(RowKernel* kernel, RowPlanInput* input, int f) {
  const RowKernelForm& form = kRowKernelForms[f];
  kernel->lanes = form.lanes;
  kernel->phases = kernel->period == 3 && form.lanes ? 3 : 1;
  kernel->count = 0;
  kernel->bandShift = 0;
  if (!form.plan(kernel, input)) return false;
  kernel->blocks = form.loop(kernel);
  if (!kernel->blocks) return false;
  kernel->form = f;
  return true;
}

// The portable form, which every processor runs and every table fits.
void TakePortable(RowKernel* kernel, RowPlanInput* input) {
  for (int f = 0; f < kRowKernelFormCount; ++f)
    if (kRowKernelForms[f].kind == ROWKERNEL_TABLE && Take(kernel, input, f)) return;
}

}  // namespace

void RowKernelPlan(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                   uint32_t features, int place) {
  if (!Prepare(kernel, bytesPerPixel, tables, place)) return;
  RowPlanInput input;
  RowPlanBegin(&input, kernel);
  const bool inMemory = place == ROWKERNEL_IN_MEMORY || place == ROWKERNEL_PAST_CACHES;
  const int fastest = inMemory ? (int)ROWKERNEL_MEMORY_COST : (int)ROWKERNEL_FASTEST;
  const int period = kernel->period == 1 ? 0 : kernel->period == 3 ? 1 : 2;
  // What each form this processor runs would cost at the place, then the forms cheapest
  // first (in the table's order among equal costs) until one reproduces the tables. A
  // form at the least cost there is tried at once: none after it can be cheaper, and the
  // costs of the others, which may need the tables' shapes, are then never worked out.
  // Equal costs in memory are ranked by the costs in cache.
  struct Candidate {
    int form, cost, cacheCost;
  } candidates[ROWKERNEL_MAX_FORMS];
  int count = 0;
  for (int f = 0; f < kRowKernelFormCount && count < ROWKERNEL_MAX_FORMS; ++f) {
    if (!Runs(kRowKernelForms[f], features)) continue;
    const int cacheCost = kRowKernelForms[f].cost(&input);
    if (cacheCost >= ROWKERNEL_NO_FIT) continue;
    int cost = cacheCost;
    if (inMemory) {
      const int memory = ROWKERNEL_MEMORY_COST * 100 / kRowKernelForms[f].memoryShare[period];
      if (memory > cost) cost = memory;
    }
    if (cost <= fastest && cacheCost <= ROWKERNEL_FASTEST) {
      if (Take(kernel, &input, f)) return;
      continue;
    }
    int at = count++;
    for (; at > 0 && (candidates[at - 1].cost > cost ||
                      (candidates[at - 1].cost == cost && candidates[at - 1].cacheCost > cacheCost));
         --at)
      candidates[at] = candidates[at - 1];
    candidates[at] = {f, cost, cacheCost};
  }
  for (int c = 0; c < count; ++c)
    if (Take(kernel, &input, candidates[c].form)) return;
  TakePortable(kernel, &input);
}

int RowKernelPlanForm(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                      uint32_t features, int form, int place) {
  if (!Prepare(kernel, bytesPerPixel, tables, place)) return 0;
  RowPlanInput input;
  RowPlanBegin(&input, kernel);
  if (form >= 0 && form < kRowKernelFormCount && Runs(kRowKernelForms[form], features) &&
      Take(kernel, &input, form))
    return 1;
  TakePortable(kernel, &input);
  return 0;
}

void RowKernelRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                  int32_t pixels) {
  if (pixels <= 0 || !kernel->blocks) return;
  const uint32_t bytes = (uint32_t)pixels * (uint32_t)kernel->bytesPerPixel;
  const uint32_t done = kernel->blocks(kernel, source, destination, bytes);
  if (done >= bytes) return;
  // The rest of a row of separate source and destination is one more block, ending at
  // the row's end and overlapping the last one; a block is a whole number of pixels, so
  // it starts at table position 0. A row mapped onto itself must not be mapped twice,
  // so its rest goes through the tables.
  const uint32_t block = (uint32_t)kernel->lanes * (uint32_t)kernel->phases;
  const uintptr_t s = (uintptr_t)source, d = (uintptr_t)destination;
  if (block && bytes >= block && (d + bytes <= s || s + bytes <= d)) {
    kernel->blocks(kernel, source + bytes - block, destination + bytes - block, block);
    return;
  }
  RowTableRun(kernel, source + done, destination + done, bytes - done);
}
