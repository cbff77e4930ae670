// tone/rowkernel.cpp
// The run's plan: which row form reproduces the composed tables, chosen once from the
// tables' shape and the processor's instruction sets; and the row call that runs it.
// Each table is read once, for its value changes; every form is then checked against
// those changes, band by band, with the arithmetic its vector code uses.
#include "tone/rowkernel.h"

#include <string.h>

#include "tone/rowkernel_paths.h"

namespace {

// A table as a step function: its first value and the inputs where the value changes.
struct Shape {
  int changes;
  uint8_t at[255];  // ascending inputs t (1..255) with table[t] != table[t - 1]
};

struct Shapes {
  Shape of[4];  // per table position of the plan's period
};

void ShapeOf(const uint8_t* table, Shape* shape) {
  int n = 0;
  for (int t = 1; t < 256; ++t)
    if (table[t] != table[t - 1]) shape->at[n++] = (uint8_t)t;
  shape->changes = n;
}

// The table position that lane j of vector q works on.
int LaneTable(const RowKernel* kernel, int q, int j) { return (16 * q + j) % kernel->period; }

// Whether the table is value(b) on the n even bands of the inputs, where band b holds
// the inputs s with ((s * 256 + 128) * n) >> 16 == b and value is a function object of
// the band. Adjacent bands of equal value make one run.
template <typename Value>
bool IsBanded(const uint8_t* table, const Shape& shape, int n, Value value) {
  uint32_t previous = value(0);
  if (previous != table[0]) return false;
  int run = 0;
  uint32_t start = 0;  // first input of band m
  for (int m = 1; m < n; ++m) {
    while (((start * 256 + 128) * (uint32_t)n) >> 16 < (uint32_t)m) ++start;
    uint32_t v = value(m);
    if (v == previous) continue;
    if (run >= shape.changes || shape.at[run] != start || table[start] != v) return false;
    ++run;
    previous = v;
  }
  return run == shape.changes;
}

bool PlanSteps(RowKernel* kernel, const Shapes& shapes) {
  int steps = 0;
  for (int p = 0; p < kernel->period; ++p)
    if (shapes.of[p].changes > steps) steps = shapes.of[p].changes;
  if (steps > ROWKERNEL_MAX_STEPS) return false;
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < 16; ++j) {
      const int p = LaneTable(kernel, q, j);
      const uint8_t* table = kernel->tables[p];
      const Shape& shape = shapes.of[p];
      kernel->stepBase[q][j] = table[0];
      for (int k = 0; k < steps; ++k) {
        if (k < shape.changes) {
          int t = shape.at[k];
          kernel->stepThreshold[q][k][j] = (uint8_t)((t - 1) ^ 0x80);
          kernel->stepDelta[q][k][j] = (uint8_t)(table[t] - table[t - 1]);
        } else {
          kernel->stepThreshold[q][k][j] = 0x7F;  // no biased byte is greater
          kernel->stepDelta[q][k][j] = 0;
        }
      }
    }
  kernel->count = steps;
  return true;
}

// Whether each run of equal values is one even band, as the band form computes them.
bool IsEvenlyCut(const uint8_t* table, const Shape& shape) {
  return IsBanded(table, shape, shape.changes + 1,
                  [&](int m) { return (uint32_t)(m == 0 ? table[0] : table[shape.at[m - 1]]); });
}

bool PlanBands(RowKernel* kernel, const Shapes& shapes) {
  int offset[4];
  int entries = 0;
  for (int p = 0; p < kernel->period; ++p) {
    // Equal tables share their band values.
    offset[p] = -1;
    for (int e = 0; e < p && offset[p] < 0; ++e)
      if (!memcmp(kernel->tables[e], kernel->tables[p], 256)) offset[p] = offset[e];
    if (offset[p] >= 0) continue;
    const int bands = shapes.of[p].changes + 1;
    if (entries + bands > 16 * ROWKERNEL_MAX_BAND_TABLES) return false;
    if (!IsEvenlyCut(kernel->tables[p], shapes.of[p])) return false;
    uint8_t* values = &kernel->bandValues[0][0] + entries;
    values[0] = kernel->tables[p][0];
    for (int m = 1; m < bands; ++m) values[m] = kernel->tables[p][shapes.of[p].at[m - 1]];
    offset[p] = entries;
    entries += bands;
  }
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < 16; ++j) {
      int p = LaneTable(kernel, q, j);
      kernel->bandMultiplier[q][j] = (uint16_t)(shapes.of[p].changes + 1);
      kernel->bandOffset[q][j] = (uint8_t)offset[p];
    }
  kernel->count = (entries + 15) / 16;
  // Every table 2^j bands (j < 8): the band is the top j bits, no multiply needed.
  const int bands = shapes.of[0].changes + 1;
  int j = 0;
  while ((1 << j) < bands) ++j;
  bool shifted = (1 << j) == bands && j < 8;
  for (int p = 1; p < kernel->period; ++p) shifted = shifted && shapes.of[p].changes + 1 == bands;
  kernel->bandShift = shifted ? 8 - j : 0;
  return true;
}

// The level form's constants for one table.
struct LevelWords {
  uint16_t bands, add, magic, shift;
};

// The level form's value of band b, in the 16-bit lanes of the vector code.
uint32_t LevelValue(const LevelWords& c, uint32_t band) {
  uint16_t n = (uint16_t)((uint32_t)(band << 8) + c.add);
  uint16_t t = (uint16_t)(((uint32_t)n * c.magic) >> 16);
  uint16_t x = (uint16_t)(t + (uint16_t)((uint16_t)(n - t) >> 1));
  uint16_t q = (uint16_t)(((uint32_t)x * c.shift) >> 16);
  return q > 255 ? 255 : q;
}

// (256 band + add) / d for d >= 3: the magic multiplier of the round-up method for
// 16-bit dividends, and the final shift by l - 1 (at least 1) as a multiplier.
LevelWords Divisor(int bands, uint32_t d, uint32_t add) {
  int l = 0;
  while ((1u << l) < d) ++l;
  LevelWords c;
  c.bands = (uint16_t)bands;
  c.add = (uint16_t)add;
  c.magic = (uint16_t)(65536u * ((1u << l) - d) / d + 1);
  c.shift = (uint16_t)(1u << (17 - l));
  return c;
}

bool LevelWordsFor(const uint8_t* table, const Shape& shape, LevelWords* out) {
  const int runs = shape.changes + 1;
  // One value everywhere; the identity; posterisation to n levels, where from about 171
  // levels on the top two bands both come out 255 and so make one run.
  LevelWords candidates[3];
  int count = 0;
  if (runs == 1) {
    candidates[count++] = Divisor(1, 3, 3u * table[0]);
  } else {
    if (runs == 256) candidates[count++] = Divisor(256, 256, 128);
    for (int n = runs; n <= runs + 1; ++n)
      if (n - 1 >= 3 && n <= 256)
        candidates[count++] = Divisor(n, (uint32_t)(n - 1), (uint32_t)(n - 1) / 2);
  }
  for (int k = 0; k < count; ++k) {
    const LevelWords& c = candidates[k];
    if (IsBanded(table, shape, c.bands, [&](int m) { return LevelValue(c, (uint32_t)m); })) {
      *out = c;
      return true;
    }
  }
  return false;
}

bool PlanLevels(RowKernel* kernel, const Shapes& shapes) {
  LevelWords words[4];
  for (int p = 0; p < kernel->period; ++p)
    if (!LevelWordsFor(kernel->tables[p], shapes.of[p], &words[p])) return false;
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < 16; ++j) {
      const LevelWords& c = words[LaneTable(kernel, q, j)];
      kernel->bandMultiplier[q][j] = c.bands;
      kernel->levelAdd[q][j] = c.add;
      kernel->levelMagic[q][j] = c.magic;
      kernel->levelShift[q][j] = c.shift;
    }
  kernel->count = 0;
  return true;
}

// Cost of 16 bytes in tenths of a cycle, as measured on the development machine (the
// step form slows down once its constants no longer fit the eight vector registers).
int StepsCost(int steps) { return 20 * steps + 10; }
int BandsCost(int entries, int period) {
  return 14 * ((entries + 15) / 16 + 1) + (period != 1 ? 2 : 0);
}
const int kLevelsCost = 68;
const int kTableCost = 180;

// Tables and their shapes in place, period and phases set; path ROWKERNEL_TABLE, or
// ROWKERNEL_NONE for a layout that is left alone.
void Prepare(RowKernel* kernel, Shapes* shapes, int bytesPerPixel, const uint8_t (*tables)[256]) {
  memset(kernel, 0, sizeof *kernel);
  kernel->path = ROWKERNEL_NONE;
  if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return;
  kernel->bytesPerPixel = bytesPerPixel;
  for (int p = 0; p < bytesPerPixel; ++p) memcpy(kernel->tables[p], tables[p], 256);
  kernel->period = 1;
  for (int p = 1; p < bytesPerPixel; ++p)
    if (memcmp(tables[p], tables[0], 256)) kernel->period = bytesPerPixel;
  kernel->phases = kernel->period == 3 ? 3 : 1;
  for (int p = 0; p < kernel->period; ++p) ShapeOf(kernel->tables[p], &shapes->of[p]);
  kernel->path = ROWKERNEL_TABLE;
}

// 255 changes of +1 from 0 is the identity.
bool AllIdentity(const RowKernel* kernel, const Shapes& shapes) {
  for (int p = 0; p < kernel->period; ++p) {
    if (shapes.of[p].changes != 255 || kernel->tables[p][0] != 0) return false;
    for (int s = 1; s < 256; ++s)
      if (kernel->tables[p][s] != s) return false;
  }
  return true;
}

// Plans a vector form and takes its loop; false when the form does not fit.
bool PlanForm(RowKernel* kernel, const Shapes& shapes, int path) {
  bool ok = false;
  switch (path) {
    case ROWKERNEL_STEPS:
      ok = PlanSteps(kernel, shapes);
      kernel->blocks = ok ? RowStepsBlocks(kernel) : nullptr;
      break;
    case ROWKERNEL_BANDS:
      ok = PlanBands(kernel, shapes);
      kernel->blocks = ok ? RowBandsBlocks(kernel) : nullptr;
      break;
    case ROWKERNEL_LEVELS:
      ok = PlanLevels(kernel, shapes);
      kernel->blocks = ok ? RowLevelsBlocks(kernel) : nullptr;
      break;
    default:
      break;
  }
  return ok && kernel->blocks;
}

}  // namespace

void RowKernelPlan(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                   uint32_t features) {
  Shapes shapes;
  Prepare(kernel, &shapes, bytesPerPixel, tables);
  if (kernel->path == ROWKERNEL_NONE) return;
  if (AllIdentity(kernel, shapes)) {
    kernel->path = ROWKERNEL_COPY;
    return;
  }
  // What each vector form would cost, from the value changes alone; then the forms are
  // tried cheapest first, and the first that reproduces the tables is taken.
  int steps = 0, entries = 0;
  for (int p = 0; p < kernel->period; ++p) {
    if (shapes.of[p].changes > steps) steps = shapes.of[p].changes;
    entries += shapes.of[p].changes + 1;  // at most: equal tables share their entries
  }
  struct Form {
    int path, cost;
  } forms[3] = {
      {ROWKERNEL_STEPS,
       (features & ROWKERNEL_SSE2) && steps <= ROWKERNEL_MAX_STEPS ? StepsCost(steps) : kTableCost},
      {ROWKERNEL_BANDS,
       (features & ROWKERNEL_SSSE3) ? BandsCost(entries, kernel->period) : kTableCost},
      {ROWKERNEL_LEVELS, (features & ROWKERNEL_SSE2) ? kLevelsCost : kTableCost}};
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && forms[j].cost < forms[j - 1].cost; --j) {
      Form f = forms[j];
      forms[j] = forms[j - 1];
      forms[j - 1] = f;
    }
  for (const Form& form : forms) {
    if (form.cost >= kTableCost) break;
    if (PlanForm(kernel, shapes, form.path)) {
      kernel->path = form.path;
      return;
    }
  }
  kernel->count = 0;
  kernel->blocks = nullptr;
}

int RowKernelPlanPath(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                      uint32_t features, int path) {
  Shapes shapes;
  Prepare(kernel, &shapes, bytesPerPixel, tables);
  if (kernel->path == ROWKERNEL_NONE) return path == ROWKERNEL_NONE;
  bool ok = false;
  switch (path) {
    case ROWKERNEL_TABLE:
      ok = true;
      break;
    case ROWKERNEL_COPY:
      ok = AllIdentity(kernel, shapes);
      break;
    case ROWKERNEL_STEPS:
    case ROWKERNEL_LEVELS:
      ok = (features & ROWKERNEL_SSE2) && PlanForm(kernel, shapes, path);
      break;
    case ROWKERNEL_BANDS:
      ok = (features & ROWKERNEL_SSSE3) && PlanForm(kernel, shapes, path);
      break;
    default:
      break;
  }
  kernel->path = ok ? path : ROWKERNEL_TABLE;
  if (!ok) {
    kernel->count = 0;
    kernel->blocks = nullptr;
  }
  return ok;
}

void RowKernelRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                  int32_t pixels) {
  if (pixels <= 0) return;
  const uint32_t bytes = (uint32_t)pixels * (uint32_t)kernel->bytesPerPixel;
  switch (kernel->path) {
    case ROWKERNEL_COPY:
      if (source != destination) memmove(destination, source, bytes);
      return;
    case ROWKERNEL_TABLE:
      RowTableRun(kernel, source, destination, bytes);
      return;
    case ROWKERNEL_STEPS:
    case ROWKERNEL_BANDS:
    case ROWKERNEL_LEVELS:
      break;
    default:
      return;
  }
  const uint32_t done = kernel->blocks(kernel, source, destination, bytes);
  if (done == bytes) return;
  // The rest of a row of separate source and destination is one more block, ending at
  // the row's end and overlapping the last one; a block is a whole number of pixels, so
  // it starts at table position 0. A row mapped onto itself must not be mapped twice,
  // so its rest goes through the tables.
  const uint32_t block = 16u * (uint32_t)kernel->phases;
  const uintptr_t s = (uintptr_t)source, d = (uintptr_t)destination;
  if (bytes >= block && (d + bytes <= s || s + bytes <= d)) {
    kernel->blocks(kernel, source + bytes - block, destination + bytes - block, block);
    return;
  }
  RowTableRun(kernel, source + done, destination + done, bytes - done);
}
