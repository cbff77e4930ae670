// tone/rowkernel_plan.cpp
// The planners of each kind of form. Each table is read once, for its value changes,
// when a cost or a planner first needs them; every form is then checked against those
// changes, band by band, with the arithmetic its vector code uses, before its constants
// are filled for the kernel's lanes (16, 32 or 64 bytes) and phases.
#include "tone/rowkernel_plan.h"

#include <string.h>

namespace {

inline uint32_t Load32(const uint8_t* p) {
  uint32_t w;
  memcpy(&w, p, sizeof w);
  return w;
}

void ShapeOf(const uint8_t* table, RowShape* shape) {
  int n = 0;
  // Four entries at a time against the four before them; most words of a table with
  // few levels hold no change, and in the others each entry is kept without a branch
  // (written, then counted when it is a change), as many levels change at no pattern.
  int t = 1;
  for (; t + 3 < 256; t += 4) {
    const uint32_t differ = Load32(table + t) ^ Load32(table + t - 1);
    if (!differ) continue;
    for (int k = 0; k < 4; ++k) {
      shape->at[n] = (uint8_t)(t + k);
      n += (differ >> (8 * k)) & 0xFF ? 1 : 0;
    }
  }
  for (; t < 256; ++t)
    if (table[t] != table[t - 1]) shape->at[n++] = (uint8_t)t;
  shape->changes = n;
}

// The table position of every byte lane and every word of the kernel's phase vectors
// (a plan fills hundreds of lanes: each position is worked out once, by counting).
struct LaneTables {
  uint8_t byte[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint8_t word[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
};

void LaneTablesOf(const RowKernel* kernel, LaneTables* out) {
  for (int q = 0; q < kernel->phases; ++q) {
    int p = (kernel->lanes * q) % kernel->period;
    for (int j = 0; j < kernel->lanes; ++j) {
      out->byte[q][j] = (uint8_t)p;
      if (++p == kernel->period) p = 0;
    }
    for (int w = 0; w < kernel->lanes; ++w)
      out->word[q][w] = out->byte[q][RowWordLane(kernel->lanes, w)];
  }
}

// The phase masks of the lookup form for a period.
struct PhaseMasks {
  uint64_t of[ROWKERNEL_MAX_PHASES][4];
};

constexpr PhaseMasks MakePhaseMasks(int period) {
  PhaseMasks masks{};
  for (int q = 0; q < ROWKERNEL_MAX_PHASES; ++q)
    for (int j = 0; j < 64; ++j) masks.of[q][(64 * q + j) % period] |= uint64_t{1} << j;
  return masks;
}

constexpr PhaseMasks kPhases[3] = {MakePhaseMasks(1), MakePhaseMasks(3), MakePhaseMasks(4)};

// Whether the table is value(b) on the n even bands of the inputs, where band b holds
// the inputs s with ((s * 256 + 128) * n) >> 16 == b and value is a function object of
// the band. Adjacent bands of equal value make one run.
// The first input of band m is the least s with (256 s + 128) n >= 65536 m, that is
// ceil((65536 m - 128 n) / (256 n)); value is called once per band, in order.
template <typename Value>
bool IsBanded(const uint8_t* table, const RowShape& shape, int n, Value value) {
  uint32_t previous = value(0);
  if (previous != table[0]) return false;
  int run = 0;
  // start = quotient of (65536 m - 128 n + 256 n - 1) / (256 n), stepped by 65536 per band.
  const uint32_t divisor = 256u * (uint32_t)n;
  const uint32_t stepQuotient = 65536u / divisor, stepRemainder = 65536u % divisor;
  uint32_t start = (65536u + 128u * (uint32_t)n - 1) / divisor;  // band 1
  uint32_t remainder = (65536u + 128u * (uint32_t)n - 1) % divisor;
  for (int m = 1; m < n; ++m) {
    if (m > 1) {
      // Without a branch: with many bands the carry comes at no pattern the processor
      // can predict.
      remainder += stepRemainder;
      const uint32_t carry = remainder >= divisor ? 1u : 0u;
      start += stepQuotient + carry;
      remainder -= divisor & (0u - carry);
    }
    uint32_t v = value(m);
    if (v == previous) continue;
    if (run >= shape.changes || shape.at[run] != start || table[start] != v) return false;
    ++run;
    previous = v;
  }
  return run == shape.changes;
}

// Whether each run of equal values is one even band, as the band forms compute them.
bool IsEvenlyCut(const uint8_t* table, const RowShape& shape) {
  return IsBanded(table, shape, shape.changes + 1,
                  [&](int m) { return (uint32_t)(m == 0 ? table[0] : table[shape.at[m - 1]]); });
}

// The level forms' constants for one table: value = (256 band + add) / d as
// ((n * magic) >> 16) times `shift`, high half (the short division), or with one
// correction step between (the exact division of every 16-bit n).
struct LevelWords {
  uint16_t bands, add, magic, shift;
  bool exact;
};

// The level forms' value of band b, in the 16-bit lanes of the vector code.
constexpr uint32_t LevelValue(const LevelWords& c, uint32_t band) {
  uint16_t n = (uint16_t)((uint32_t)(band << 8) + c.add);
  uint16_t t = (uint16_t)(((uint32_t)n * c.magic) >> 16);
  uint16_t x = c.exact ? (uint16_t)(t + (uint16_t)((uint16_t)(n - t) >> 1)) : t;
  uint16_t q = (uint16_t)(((uint32_t)x * c.shift) >> 16);
  return q > 255 ? 255 : q;
}

// The exact division for d >= 3: the magic multiplier of the round-up method for
// 16-bit dividends, and the final shift by l - 1 (at least 1) as a multiplier.
constexpr LevelWords ExactDivisor(int bands, uint32_t d, uint32_t add) {
  int l = 0;
  while ((1u << l) < d) ++l;
  return {(uint16_t)bands, (uint16_t)add, (uint16_t)(65536u * ((1u << l) - d) / d + 1),
          (uint16_t)(1u << (17 - l)), true};
}

// Band b of a level cut in plain arithmetic: (256 b + add) / d, at most 255.
constexpr uint32_t LevelWanted(uint32_t band, uint32_t d, uint32_t add) {
  const uint32_t want = (band * 256 + add) / d;
  return want > 255 ? 255 : want;
}

// Whether the exact division gives every band of every cut the plan tries (see
// LevelCuts) as plain arithmetic does: then a table that matches plain arithmetic is
// reproduced by it, and by a short division that gives the same bands.
constexpr bool ExactGivesEveryCut() {
  for (uint32_t value = 0; value < 256; ++value)
    if (LevelValue(ExactDivisor(1, 3, 3 * value), 0) != value) return false;
  for (uint32_t m = 0; m < 256; ++m)
    if (LevelValue(ExactDivisor(256, 256, 128), m) != LevelWanted(m, 256, 128)) return false;
  for (uint32_t n = 4; n <= 256; ++n)
    for (uint32_t m = 0; m < n; ++m)
      if (LevelValue(ExactDivisor((int)n, n - 1, (n - 1) / 2), m) != LevelWanted(m, n - 1, (n - 1) / 2))
        return false;
  return true;
}
static_assert(ExactGivesEveryCut(), "the exact division reproduces every level cut");

// The short division: the multiplier 2^(16 + s) / d rounded up (less `below`) with the
// largest shift s that keeps it in 16 bits, the shift by s as the multiplier 2^(16 - s).
// Exact only for some dividends.
constexpr LevelWords ShortDivisor(int bands, uint32_t d, uint32_t add, uint32_t below) {
  int s = 1;
  while (s < 15 && ((1u << (17 + s)) + d - 1) / d <= 65535) ++s;
  uint32_t magic = ((1u << (16 + s)) + d - 1) / d - below;
  return {(uint16_t)bands, (uint16_t)add, (uint16_t)magic, (uint16_t)(1u << (16 - s)), false};
}

// Which short division gives every band of posterisation to n levels (d = n - 1, add =
// d / 2) and of the identity (d = 256, add = 128): the `below` that works, or -1 (then
// only the exact division does). Worked out by the compiler; the plan still checks
// every band of the table it is given.
struct ShortChoices {
  int8_t posterized[257];
  int8_t identity;
};

constexpr int ShortBelow(int bands, uint32_t d, uint32_t add) {
  for (uint32_t below = 0; below <= 1; ++below) {
    const LevelWords c = ShortDivisor(bands, d, add, below);
    bool all = true;
    for (int m = 0; m < bands && all; ++m) all = LevelValue(c, (uint32_t)m) == LevelWanted(m, d, add);
    if (all) return (int)below;
  }
  return -1;
}

constexpr ShortChoices MakeShortChoices() {
  ShortChoices choices{};
  for (int n = 0; n <= 256; ++n)
    choices.posterized[n] = (int8_t)(n >= 4 ? ShortBelow(n, (uint32_t)(n - 1), (uint32_t)(n - 1) / 2) : -1);
  choices.identity = (int8_t)ShortBelow(256, 256, 128);
  return choices;
}

constexpr ShortChoices kShortChoices = MakeShortChoices();

// A way the table can be a level table: band count, divisor, addend, and the short
// division that fits it (-1: none, 2: not known).
struct LevelCut {
  int bands;
  uint32_t d, add;
  int below;
};

// The cuts to try, likeliest first: one value everywhere; the identity; posterisation
// to n levels, where from 171 levels on the top two bands both come out 255 and so make
// one run (so runs + 1 levels comes first there).
int LevelCuts(const uint8_t* table, const RowShape& shape, LevelCut* cuts) {
  const int runs = shape.changes + 1;
  int count = 0;
  if (runs == 1) {
    cuts[count++] = {1, 3, 3u * table[0], 2};
    return count;
  }
  if (runs == 256) cuts[count++] = {256, 256, 128, kShortChoices.identity};
  const int order[2] = {runs >= 170 ? runs + 1 : runs, runs >= 170 ? runs : runs + 1};
  for (int n : order)
    if (n - 1 >= 3 && n <= 256)
      cuts[count++] = {n, (uint32_t)(n - 1), (uint32_t)(n - 1) / 2, kShortChoices.posterized[n]};
  return count;
}

// The level forms' constants for one table: the exact division of the first cut the
// table is, and a short division where one gives the same bands (of that cut, or of a
// later one the table also is).
struct LevelFit {
  LevelWords exact, quick;
  bool hasQuick;
};

// Each cut is checked once, band by band, with the exact division, which gives every
// cut's bands as plain arithmetic does (ExactGivesEveryCut) with a multiply instead of a
// divide; so does the short division the compiler found for it (kShortChoices). Only a
// one-band cut, whose short division is not known beforehand, checks its two
// candidates themselves.
bool LevelFitFor(const uint8_t* table, const RowShape& shape, LevelFit* out) {
  LevelCut cuts[3];
  const int count = LevelCuts(table, shape, cuts);
  bool found = false;
  for (int k = 0; k < count; ++k) {
    const LevelCut& cut = cuts[k];
    // Once the exact division is found, a later cut matters only for a short division.
    if (found && cut.below < 0) continue;
    const LevelWords exact = ExactDivisor(cut.bands, cut.d, cut.add);
    if (!IsBanded(table, shape, cut.bands, [&](int m) { return LevelValue(exact, (uint32_t)m); }))
      continue;
    if (!found) out->exact = exact;
    found = true;
    if (cut.below == 0 || cut.below == 1) {
      out->quick = ShortDivisor(cut.bands, cut.d, cut.add, (uint32_t)cut.below);
      out->hasQuick = true;
      return true;
    }
    if (cut.below == 2)
      for (uint32_t below = 0; below <= 1; ++below) {
        const LevelWords c = ShortDivisor(cut.bands, cut.d, cut.add, below);
        if (IsBanded(table, shape, cut.bands, [&](int m) { return LevelValue(c, (uint32_t)m); })) {
          out->quick = c;
          out->hasQuick = true;
          return true;
        }
      }
  }
  out->hasQuick = false;
  return found;
}

}  // namespace

void RowPlanBegin(RowPlanInput* input, const RowKernel* kernel) {
  input->kernel = kernel;
  input->shaped = false;
}

const RowShape& RowPlanShape(RowPlanInput* input, int position) {
  if (!input->shaped) {
    for (int p = 0; p < input->kernel->period; ++p)
      ShapeOf(input->kernel->tables[p], &input->of[p]);
    input->shaped = true;
  }
  return input->of[position];
}

int RowPlanMostChanges(RowPlanInput* input) {
  int most = 0;
  for (int p = 0; p < input->kernel->period; ++p)
    if (RowPlanShape(input, p).changes > most) most = RowPlanShape(input, p).changes;
  return most;
}

int RowPlanBandValues(RowPlanInput* input) {
  const RowKernel* kernel = input->kernel;
  int values = 0;
  for (int p = 0; p < kernel->period; ++p) {
    bool shared = false;
    for (int e = 0; e < p && !shared; ++e) shared = !memcmp(kernel->tables[e], kernel->tables[p], 256);
    if (!shared) values += RowPlanShape(input, p).changes + 1;
  }
  return values;
}

bool RowPlanIsIdentity(const RowKernel* kernel) {
  // Word k of the identity holds the bytes 4k .. 4k + 3.
  for (int p = 0; p < kernel->period; ++p)
    for (uint32_t k = 0; k < 64; ++k)
      if (Load32(kernel->tables[p] + 4 * k) != 0x03020100u + 0x04040404u * k) return false;
  return true;
}

bool RowPlanCopy(RowKernel* kernel, RowPlanInput*) { return RowPlanIsIdentity(kernel); }

bool RowPlanAny(RowKernel*, RowPlanInput*) { return true; }

bool RowPlanLookup(RowKernel* kernel, RowPlanInput*) {
  // One table needs no masks.
  if (kernel->period == 1 || kernel->lanes != 64) return kernel->period == 1;
  const PhaseMasks& masks = kPhases[kernel->period == 3 ? 1 : 2];
  memcpy(kernel->lane.lookup.phase, masks.of, sizeof masks.of);
  return true;
}

bool RowPlanSteps(RowKernel* kernel, RowPlanInput* input) {
  const int steps = RowPlanMostChanges(input);
  if (steps > ROWKERNEL_MAX_STEPS) return false;
  // Each table position's start value, thresholds and increments once, then per lane.
  uint8_t base[4], threshold[4][ROWKERNEL_MAX_STEPS], delta[4][ROWKERNEL_MAX_STEPS];
  for (int p = 0; p < kernel->period; ++p) {
    const uint8_t* table = kernel->tables[p];
    const RowShape& shape = RowPlanShape(input, p);
    base[p] = table[0];
    for (int k = 0; k < steps; ++k) {
      if (k < shape.changes) {
        int t = shape.at[k];
        threshold[p][k] = (uint8_t)((t - 1) ^ 0x80);
        delta[p][k] = (uint8_t)(table[t] - table[t - 1]);
      } else {
        threshold[p][k] = 0x7F;  // no biased byte is greater
        delta[p][k] = 0;
      }
    }
  }
  RowSteps& c = kernel->lane.steps;
  LaneTables lanes;
  LaneTablesOf(kernel, &lanes);
  for (int q = 0; q < kernel->phases; ++q)
    for (int j = 0; j < kernel->lanes; ++j) {
      const int p = lanes.byte[q][j];
      c.base[q][j] = base[p];
      for (int k = 0; k < steps; ++k) {
        c.threshold[q][k][j] = threshold[p][k];
        c.delta[q][k][j] = delta[p][k];
      }
    }
  kernel->count = steps;
  return true;
}

bool RowPlanBands(RowKernel* kernel, RowPlanInput* input) {
  RowBands& c = kernel->lane.bands;
  int offset[4];
  int entries = 0;
  for (int p = 0; p < kernel->period; ++p) {
    // Equal tables share their band values.
    offset[p] = -1;
    for (int e = 0; e < p && offset[p] < 0; ++e)
      if (!memcmp(kernel->tables[e], kernel->tables[p], 256)) offset[p] = offset[e];
    if (offset[p] >= 0) continue;
    const RowShape& shape = RowPlanShape(input, p);
    const int bands = shape.changes + 1;
    if (entries + bands > ROWKERNEL_MAX_BAND_VALUES) return false;
    if (!IsEvenlyCut(kernel->tables[p], shape)) return false;
    uint8_t* values = c.values + entries;
    values[0] = kernel->tables[p][0];
    for (int m = 1; m < bands; ++m) values[m] = kernel->tables[p][shape.at[m - 1]];
    offset[p] = entries;
    entries += bands;
  }
  // Values past the last entry are never selected; they are set so that loading whole
  // vectors of them reads defined bytes.
  memset(c.values + entries, 0, ROWKERNEL_MAX_BAND_VALUES - entries);
  uint16_t multiplier[4];
  for (int p = 0; p < kernel->period; ++p)
    multiplier[p] = (uint16_t)(RowPlanShape(input, p).changes + 1);
  LaneTables lanes;
  LaneTablesOf(kernel, &lanes);
  for (int q = 0; q < kernel->phases; ++q)
    for (int w = 0; w < kernel->lanes; ++w) {
      c.offset[q][w] = (uint8_t)offset[lanes.byte[q][w]];
      c.multiplier[q][w] = multiplier[lanes.word[q][w]];
    }
  kernel->count = entries;
  // Every table 2^j bands (j < 8): the band is the top j bits, no multiply needed.
  const int bands = RowPlanShape(input, 0).changes + 1;
  int j = 0;
  while ((1 << j) < bands) ++j;
  bool shifted = (1 << j) == bands && j < 8;
  for (int p = 1; p < kernel->period; ++p)
    shifted = shifted && RowPlanShape(input, p).changes + 1 == bands;
  kernel->bandShift = shifted ? 8 - j : 0;
  return true;
}

bool RowPlanLevels(RowKernel* kernel, RowPlanInput* input) {
  // The short division where it is exact for every table, else the exact one for all.
  LevelFit fits[4];
  bool exact = false;
  for (int p = 0; p < kernel->period; ++p) {
    if (!LevelFitFor(kernel->tables[p], RowPlanShape(input, p), &fits[p])) return false;
    if (!fits[p].hasQuick) exact = true;
  }
  LevelWords words[4];
  for (int p = 0; p < kernel->period; ++p) words[p] = exact ? fits[p].exact : fits[p].quick;
  RowLevels& c = kernel->lane.levels;
  LaneTables lanes;
  LaneTablesOf(kernel, &lanes);
  for (int q = 0; q < kernel->phases; ++q)
    for (int w = 0; w < kernel->lanes; ++w) {
      const LevelWords& d = words[lanes.word[q][w]];
      c.bands[q][w] = d.bands;
      // 256 bands times 256 is one too many for a word; 65535 gives the same band.
      c.bandsHigh[q][w] = (uint16_t)(d.bands >= 256 ? 65535 : d.bands * 256);
      c.add[q][w] = d.add;
      c.magic[q][w] = d.magic;
      c.shift[q][w] = d.shift;
    }
  c.exact = exact ? 1 : 0;
  // One shift for every table: a shift by a constant instead of a multiply.
  c.uniformShift = 0;
  for (int count = 1; count <= 7; ++count)
    if (words[0].shift == 1u << (16 - count)) c.uniformShift = count;
  for (int p = 1; p < kernel->period; ++p)
    if (words[p].shift != words[0].shift) c.uniformShift = 0;
  kernel->count = 0;
  return true;
}
