// tone/rowkernel.cpp
// The run's plan: which row form reproduces the composed tables, chosen once from the
// tables' shape and the processor's instruction sets; and the row call that runs it.
#include "tone/rowkernel.h"

#include <string.h>

#include "tone/rowkernel_paths.h"

namespace {

// Value changes of a table: inputs t (1..255) with table[t] != table[t - 1].
int Changes(const uint8_t* table, uint8_t* at) {
  int n = 0;
  for (int t = 1; t < 256; ++t)
    if (table[t] != table[t - 1]) {
      if (at) at[n] = (uint8_t)t;
      ++n;
    }
  return n;
}

bool IsIdentity(const uint8_t* table) {
  for (int v = 0; v < 256; ++v)
    if (table[v] != v) return false;
  return true;
}

// The table position that lane j of vector q works on.
int LaneTable(const RowKernel* kernel, int q, int j) { return (16 * q + j) % kernel->period; }

bool PlanSteps(RowKernel* kernel) {
  uint8_t at[4][255];
  int changes[4];
  int steps = 0;
  for (int p = 0; p < kernel->period; ++p) {
    changes[p] = Changes(kernel->tables[p], at[p]);
    if (changes[p] > steps) steps = changes[p];
  }
  if (steps > ROWKERNEL_MAX_STEPS) return false;
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < 16; ++j) {
      int p = LaneTable(kernel, q, j);
      const uint8_t* table = kernel->tables[p];
      kernel->stepBase[q][j] = table[0];
      for (int k = 0; k < steps; ++k) {
        if (k < changes[p]) {
          int t = at[p][k];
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

// Band count of a table whose runs of equal values are the even bands
// ((s * 256 + 128) * n) >> 16, or 0 when the table is not cut so.
int EvenBands(const uint8_t* table) {
  int n = Changes(table, nullptr) + 1;
  int run = 0;
  for (uint32_t s = 0; s < 256; ++s) {
    if (s > 0 && table[s] != table[s - 1]) ++run;
    if ((int)(((s * 256 + 128) * (uint32_t)n) >> 16) != run) return 0;
  }
  return n;
}

bool PlanBands(RowKernel* kernel) {
  int bands[4];
  int offset[4];
  int entries = 0;
  for (int p = 0; p < kernel->period; ++p) {
    bands[p] = EvenBands(kernel->tables[p]);
    if (!bands[p]) return false;
    // Equal tables share their band values.
    offset[p] = -1;
    for (int e = 0; e < p; ++e)
      if (!memcmp(kernel->tables[e], kernel->tables[p], 256)) offset[p] = offset[e];
    if (offset[p] >= 0) continue;
    if (entries + bands[p] > 16 * ROWKERNEL_MAX_BAND_TABLES) return false;
    offset[p] = entries;
    entries += bands[p];
  }
  uint8_t* values = &kernel->bandValues[0][0];
  for (int p = 0; p < kernel->period; ++p) {
    const uint8_t* table = kernel->tables[p];
    int run = 0;
    values[offset[p]] = table[0];
    for (int s = 1; s < 256; ++s)
      if (table[s] != table[s - 1]) values[offset[p] + ++run] = table[s];
  }
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < 16; ++j) {
      int p = LaneTable(kernel, q, j);
      kernel->bandMultiplier[q][j] = (uint16_t)bands[p];
      kernel->bandOffset[q][j] = (uint8_t)offset[p];
    }
  kernel->count = (entries + 15) / 16;
  return true;
}

// The level form's constants for one table.
struct LevelWords {
  uint16_t bands, add, magic, shift;
};

// The level form's result for input s, in the 16-bit lanes of the vector code.
uint32_t LevelValue(const LevelWords& c, uint32_t s) {
  uint16_t w = (uint16_t)(s * 256 + 128);
  uint16_t band = (uint16_t)(((uint32_t)w * c.bands) >> 16);
  uint16_t n = (uint16_t)((uint32_t)(band << 8) + c.add);
  uint16_t t = (uint16_t)(((uint32_t)n * c.magic) >> 16);
  uint16_t x = (uint16_t)(t + (uint16_t)((uint16_t)(n - t) >> 1));
  uint16_t q = (uint16_t)(((uint32_t)x * c.shift) >> 16);
  return q > 255 ? 255 : q;
}

// (256 band + add) / d for d >= 3: the magic multiplier of the round-up method for
// 16-bit dividends, and the final shift by l - 1 (at least 1) as a multiplier.
LevelWords Divisor(uint16_t bands, uint32_t d, uint32_t add) {
  int l = 0;
  while ((1u << l) < d) ++l;
  LevelWords c;
  c.bands = bands;
  c.add = (uint16_t)add;
  c.magic = (uint16_t)(65536u * ((1u << l) - d) / d + 1);
  c.shift = (uint16_t)(1u << (17 - l));
  return c;
}

bool LevelWordsFor(const uint8_t* table, LevelWords* out) {
  const int runs = Changes(table, nullptr) + 1;
  // One value everywhere; posterisation to n levels, where from about 171 levels on the
  // top two bands both come out 255 and so make one run; the identity.
  LevelWords candidates[3];
  int count = 0;
  if (runs == 1) {
    candidates[count++] = Divisor(1, 3, 3u * table[0]);
  } else {
    for (int n = runs; n <= runs + 1 && n <= 256; ++n)
      if (n - 1 >= 3) candidates[count++] = Divisor((uint16_t)n, (uint32_t)(n - 1), (uint32_t)(n - 1) / 2);
    candidates[count++] = Divisor((uint16_t)runs, 256, 128);
  }
  for (int k = 0; k < count; ++k) {
    bool exact = true;
    for (uint32_t s = 0; s < 256 && exact; ++s) exact = LevelValue(candidates[k], s) == table[s];
    if (exact) {
      *out = candidates[k];
      return true;
    }
  }
  return false;
}

bool PlanLevels(RowKernel* kernel) {
  LevelWords words[4];
  for (int p = 0; p < kernel->period; ++p)
    if (!LevelWordsFor(kernel->tables[p], &words[p])) return false;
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

// Rough cost per 16 bytes (vector instructions, a multiply counted double), to choose
// among the vector forms.
int StepsCost(const RowKernel* kernel) { return 3 * kernel->count + 4; }
int BandsCost(const RowKernel* kernel) {
  return 10 + (kernel->period != 1) + 4 * (kernel->count - 1);
}
const int kLevelsCost = 27;

// Tables in place, period and phases set; path and count still open.
void Prepare(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256]) {
  memset(kernel, 0, sizeof *kernel);
  kernel->path = ROWKERNEL_NONE;
  if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return;
  kernel->bytesPerPixel = bytesPerPixel;
  for (int p = 0; p < bytesPerPixel; ++p) memcpy(kernel->tables[p], tables[p], 256);
  kernel->period = 1;
  for (int p = 1; p < bytesPerPixel; ++p)
    if (memcmp(tables[p], tables[0], 256)) kernel->period = bytesPerPixel;
  kernel->phases = kernel->period == 3 ? 3 : 1;
  kernel->path = ROWKERNEL_TABLE;
}

bool AllIdentity(const RowKernel* kernel) {
  for (int p = 0; p < kernel->period; ++p)
    if (!IsIdentity(kernel->tables[p])) return false;
  return true;
}

}  // namespace

void RowKernelPlan(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                   uint32_t features) {
  Prepare(kernel, bytesPerPixel, tables);
  if (kernel->path == ROWKERNEL_NONE) return;
  if (AllIdentity(kernel)) {
    kernel->path = ROWKERNEL_COPY;
    return;
  }
  // The cheapest vector form that reproduces the tables, else the tables.
  RowKernel candidate = *kernel;
  int best = 1 << 30;
  if ((features & ROWKERNEL_SSE2) && PlanSteps(&candidate)) {
    candidate.path = ROWKERNEL_STEPS;
    best = StepsCost(&candidate);
    *kernel = candidate;
  }
  if (features & ROWKERNEL_SSSE3) {
    candidate = *kernel;
    if (PlanBands(&candidate) && BandsCost(&candidate) < best) {
      candidate.path = ROWKERNEL_BANDS;
      best = BandsCost(&candidate);
      *kernel = candidate;
    }
  }
  if ((features & ROWKERNEL_SSE2) && kLevelsCost < best) {
    candidate = *kernel;
    if (PlanLevels(&candidate)) {
      candidate.path = ROWKERNEL_LEVELS;
      *kernel = candidate;
    }
  }
}

int RowKernelPlanPath(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                      uint32_t features, int path) {
  Prepare(kernel, bytesPerPixel, tables);
  if (kernel->path == ROWKERNEL_NONE) return path == ROWKERNEL_NONE;
  bool ok = false;
  switch (path) {
    case ROWKERNEL_TABLE:
      ok = true;
      break;
    case ROWKERNEL_COPY:
      ok = AllIdentity(kernel);
      break;
    case ROWKERNEL_STEPS:
      ok = (features & ROWKERNEL_SSE2) && PlanSteps(kernel);
      break;
    case ROWKERNEL_BANDS:
      ok = (features & ROWKERNEL_SSSE3) && PlanBands(kernel);
      break;
    case ROWKERNEL_LEVELS:
      ok = (features & ROWKERNEL_SSE2) && PlanLevels(kernel);
      break;
    default:
      break;
  }
  kernel->path = ok ? path : ROWKERNEL_TABLE;
  if (!ok) kernel->count = 0;
  return ok;
}

void RowKernelRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                  int32_t pixels) {
  if (pixels <= 0) return;
  const uint32_t bytes = (uint32_t)pixels * (uint32_t)kernel->bytesPerPixel;
  uint32_t done = 0;
  switch (kernel->path) {
    case ROWKERNEL_COPY:
      if (source != destination) memmove(destination, source, bytes);
      return;
    case ROWKERNEL_TABLE:
      break;
    case ROWKERNEL_STEPS:
      done = RowStepsRun(kernel, source, destination, bytes);
      break;
    case ROWKERNEL_BANDS:
      done = RowBandsRun(kernel, source, destination, bytes);
      break;
    case ROWKERNEL_LEVELS:
      done = RowLevelsRun(kernel, source, destination, bytes);
      break;
    default:
      return;
  }
  // Vector blocks are whole repeats of the tables, so the rest starts at position 0.
  RowTableRun(kernel, source + done, destination + done, bytes - done);
}
