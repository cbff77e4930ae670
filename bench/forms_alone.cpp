// bench/forms_alone.cpp
#include "bench/forms_alone.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "bench/timing.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"
#include "tone/tonemap.h"

namespace {

// The identity posterised to a level count, as the effect's tables are.
void Posterized(uint8_t* t, int levels) {
  ToneCurve curve;
  ToneCurveReset(&curve, 11, 0);
  curve.levels = levels;
  ToneCurveBuild(&curve);
  memcpy(t, curve.lut, 256);
}

struct Shape {
  const char* name;
  int levels[4];  // per byte position; 0: a table of pseudo-random bytes
};

const Shape kShapes[] = {
    {"2 levels", {2, 2, 2, 2}},          {"4 levels", {4, 4, 4, 4}},
    {"8 levels", {8, 8, 8, 8}},          {"13 levels", {13, 13, 13, 13}},
    {"16 levels", {16, 16, 16, 16}},     {"32 levels", {32, 32, 32, 32}},
    {"64 levels", {64, 64, 64, 64}},     {"100 levels", {100, 100, 100, 100}},
    {"255 levels", {255, 255, 255, 255}}, {"8 5 3 2", {8, 5, 3, 2}},
    {"8 16 24 32", {8, 16, 24, 32}},     {"255 254 253 252", {255, 254, 253, 252}},
    {"any", {0, 0, 0, 0}},
};

// Seconds of one run of the row, the fastest of runs runs of `repeats` each.
double Fastest(const RowKernel& kernel, const uint8_t* source, uint8_t* destination, int pixels,
               int runs) {
  const int repeats = 200;
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    for (int k = 0; k < repeats; ++k) RowKernelRun(&kernel, source, destination, pixels);
    double t = (Now() - t0) / repeats;
    if (t < best) best = t;
  }
  return best;
}

// One row of figures per form and shape: `figure` gives the cell's number for a planned
// kernel and a pixel count, printed by format.
template <typename Figure>
void EveryForm(int place, const char* format, Figure figure) {
  const uint32_t features = RowKernelFeatures();
  printf("%-20s %-18s %8s %8s %8s\n", "form", "tables", "period 1", "3", "4");
  for (int form = 0; form < kRowKernelFormCount; ++form) {
    const RowKernelForm& f = kRowKernelForms[form];
    if ((features & f.features) != f.features) continue;
    for (const Shape& shape : kShapes) {
      char cells[3][16];
      bool any = false;
      const int bpps[3] = {1, 3, 4};
      for (int b = 0; b < 3; ++b) {
        const int bpp = bpps[b];
        uint8_t tables[4][256];
        for (int k = 0; k < 4; ++k) {
          // Period 1 takes the first table everywhere.
          const int levels = shape.levels[bpp == 1 ? 0 : k];
          if (levels)
            Posterized(tables[k], levels);
          else
            for (int s = 0; s < 256; ++s) tables[k][s] = (uint8_t)(s * 167 + 13 * k + 5);
        }
        RowKernel kernel;
        if (!RowKernelPlanForm(&kernel, bpp, tables, features, form, place)) {
          snprintf(cells[b], sizeof cells[b], "-");
          continue;
        }
        snprintf(cells[b], sizeof cells[b], format, figure(kernel, bpp));
        any = true;
      }
      if (any) printf("%-20s %-18s %8s %8s %8s\n", f.name, shape.name, cells[0], cells[1], cells[2]);
    }
  }
}

void Fill(std::vector<uint8_t>* bytes) {
  uint32_t state = 0x2545F491u;
  for (uint8_t& b : *bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = (uint8_t)state;
  }
}

}  // namespace

void FormsInCache(int runs) {
  const int bytes = 12288;  // divisible by 3, 4 and 192: no tails
  std::vector<uint8_t> source(bytes), destination(bytes);
  Fill(&source);
  printf("\nForms alone on one %d-byte row in cache, ns per 64 bytes (fastest of %d)\n", bytes,
         runs);
  EveryForm(ROWKERNEL_IN_CACHE, "%.2f", [&](const RowKernel& kernel, int bpp) {
    return Fastest(kernel, source.data(), destination.data(), bytes / bpp, runs) /
           (bytes / 64) * 1e9;
  });
}

void FormsInMemory(int runs) {
  // Rows of 12288 bytes, one after the other over twice the largest caches seen here.
  const int bytes = 12288, rows = 5461;
  const size_t total = (size_t)bytes * rows;
  std::vector<uint8_t> source(total), destination(total, 1);
  Fill(&source);
  auto pass = [&](const RowKernel& kernel, int pixels) {
    for (int y = 0; y < rows; ++y)
      RowKernelRun(&kernel, source.data() + (size_t)y * bytes,
                   destination.data() + (size_t)y * bytes, pixels);
  };
  // Planned as for rows in memory and as for rows past the caches (where the forms that
  // can stream their stores do): the rows are the same, beyond what the caches hold.
  const struct {
    int place;
    const char* name;
  } kPlaces[] = {{ROWKERNEL_IN_MEMORY, "planned in memory"},
                 {ROWKERNEL_PAST_CACHES, "planned past the caches"}};
  for (const auto& place : kPlaces) {
    printf("\nForms alone on %d rows of %d bytes, %s: memcpy's time over the form's,"
           " run by run with memcpy of the same bytes either side (median of %d)\n",
           rows, bytes, place.name, runs);
    EveryForm(place.place, "%.2f", [&](const RowKernel& kernel, int bpp) {
      const int pixels = bytes / bpp;
      pass(kernel, pixels);
      // Against the mean of the memcpy runs either side of each pass, as the effect is.
      std::vector<double> ratio;
      CopyEitherSide yardstick{TimedCopy(destination.data(), source.data(), total)};
      for (int r = 0; r < runs; ++r) {
        const double t0 = Now();
        pass(kernel, pixels);
        const double run = Now() - t0;
        ratio.push_back(yardstick.Ratio(run, TimedCopy(destination.data(), source.data(), total)));
      }
      return SpreadOf(ratio).median;
    });
  }
}
