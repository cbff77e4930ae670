// bench/main.cpp
// poster_bench: FXApplyEffect end to end (row driver, BuildLine, progress callback and
// all) on stand-in frames, each run set between two memcpy runs of the same bytes between
// the same frames and timed against their mean, so that the ratio to memcpy is taken run
// by run. Beside each case the module's row kernel form alone on the same rows and the
// plain two lookups per byte, and per data type the rows alone (the row driver, the
// frame library and the progress callback with nothing mapped); the fixed cost of a run;
// RGB defaults from 0.25 to 96 megapixels; every locked level count.
// Prints plain tables. Options: --runs N (at least 7; default 9), --no-sweep,
// --no-scaling, --only 24, 1, scaling or sweep (that part alone), --simd CAP (sets
// POSTER_SIMD for this process and the module: none, sse2, ssse3, avx2, avx512),
// --forms (every form alone in cache, nothing else), --forms-memory (every form alone on
// rows in memory, planned for rows in memory and past the caches, nothing else).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/forms_alone.h"
#include "bench/host_run.h"
#include "bench/loop_alone.h"
#include "bench/measure.h"
#include "bench/timing.h"
#include "tone/posterize.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"

namespace {

const char* const kTexts[] = {"1 8 8 8 8", "0 8 5 3 2", "1 256 256 256 256", "0 255 254 253 252"};

struct TypeCase {
  const char* name;
  int dataType;
};
const TypeCase kTypes[] = {{"grey", 0}, {"RGB", 3}, {"CMYK", 4}};

std::string Features(uint32_t features) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{ROWKERNEL_SSE2, "SSE2"},
                {ROWKERNEL_SSSE3, "SSSE3"},
                {ROWKERNEL_AVX2, "AVX2"},
                {ROWKERNEL_AVX512BW, "AVX512BW"},
                {ROWKERNEL_AVX512VBMI, "AVX512VBMI"}};
  std::string out;
  for (const auto& n : kNames)
    if (features & n.bit) out += std::string(out.empty() ? "" : " ") + n.name;
  return out.empty() ? "none" : out;
}

// The form the module's plan picks for these tables on this processor.
const char* Form(const BaselineTables& tables, size_t frameBytes) {
  RowKernel kernel;
  PlanLikeTheEffect(&kernel, tables, frameBytes);
  return RowKernelFormName(kernel.form);
}

int ApplyChecked(EffectSession* session) {
  int result = session->Apply();
  if (result != 1) {
    fprintf(stderr, "FXApplyEffect returned %d\n", result);
    exit(1);
  }
  return result;
}

// Median seconds of an FXApplyEffect on a 1 x 1 area: the run's fixed cost.
double SetupSeconds(BenchFrames* frames, const char* text, int runs) {
  EffectSession session(frames, text, 1, 1);
  if (!session.ok()) return 0;
  ApplyChecked(&session);
  std::vector<double> t;
  const int repeats = 20;  // per sample, so the timer's own cost drops out
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    for (int k = 0; k < repeats; ++k) ApplyChecked(&session);
    t.push_back((Now() - t0) / repeats);
  }
  return SpreadOf(t).median;
}

// Median seconds of the module's own per-run work on the tables: composing them and
// planning the row kernel form (the module's code, linked into this program).
double ComposeAndPlanSeconds(const BaselineTables& tables, int dataType, int runs) {
  static PosterizeRun run;
  run.map = tables.map;
  std::vector<double> t;
  const int repeats = 100;
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    for (int k = 0; k < repeats; ++k) {
      PosterizeComposeTables(&run);
      PosterizePlanRows(&run, dataType, ROWKERNEL_IN_CACHE);
    }
    t.push_back((Now() - t0) / repeats);
  }
  return SpreadOf(t).median;
}

bool Size(int width, int height, int runs, bool setup) {
  printf("\n%d x %d (%.0f MP), source and destination distinct, %d runs\n", width, height,
         width * (double)height / 1e6, runs);
  PrintMeasureHeader("type");
  for (const TypeCase& type : kTypes) {
    BenchFrames frames;
    if (!MakeFrames(&frames, width, height, type.dataType)) {
      fprintf(stderr, "cannot make %d x %d frames\n", width, height);
      return false;
    }
    const int n = RunsFor(frames, runs);
    if (n != runs) printf("%s: %d runs (the rows fit the caches in part)\n", type.name, n);
    {
      EffectSession session(&frames, kTexts[0], width, height);
      if (!session.ok()) return false;
      Measure rows = TimeAgainstMemcpy(&frames, n, [&] { session.DriveRowsOnly(); });
      PrintMeasure(type.name, "-", "rows alone", rows);
    }
    for (const char* text : kTexts) {
      BaselineTables tables;
      MakeBaselineTables(&tables, type.dataType, text);
      EffectSession session(&frames, text, width, height);
      if (!session.ok()) {
        fprintf(stderr, "FXBeginEffect failed\n");
        return false;
      }
      Measure effect = TimeAgainstMemcpy(&frames, n, [&] { ApplyChecked(&session); });
      PrintMeasure(type.name, text, (std::string("effect ") + Form(tables, frames.bytes)).c_str(), effect);
      RowKernel kernel;
      PlanLikeTheEffect(&kernel, tables, frames.bytes);
      Measure alone = TimeAgainstMemcpy(&frames, n, [&] { LoopAloneRun(&frames, kernel); });
      PrintMeasure(type.name, text, "form alone", alone);
      Measure plain = TimeAgainstMemcpy(&frames, n, [&] { TwoLookupRun(&frames, tables); });
      PrintMeasure(type.name, text, "two lookups", plain);
      if (setup) {
        double fixed = SetupSeconds(&frames, text, 4 * runs + 1);
        double own = ComposeAndPlanSeconds(tables, type.dataType, 4 * runs + 1);
        double run = (double)frames.bytes / 1e6 / effect.mbps.median;
        printf(
            "%-8s %-18s set-up: whole effect on a 1 x 1 area %.2f us = %.2f %% of the run;"
            " composing and planning %.2f us = %.2f %%\n",
            type.name, text, fixed * 1e6, 100 * fixed / run, own * 1e6, 100 * own / run);
      }
    }
    FreeFrames(&frames);
  }
  return true;
}

// RGB defaults over a range of sizes: time per run and speed against memcpy.
bool Scaling(int runs) {
  struct Area {
    int width, height;
  } const kAreas[] = {{500, 500}, {1000, 1000}, {3000, 2000}, {6000, 4000}, {12000, 8000}};
  const char* text = kTexts[0];
  printf("\nRGB \"%s\" by size, source and destination distinct\n", text);
  printf("%-8s %-6s %-20s %-20s %-18s %s\n", "MP", "runs", "effect us", "MB/s", "x memcpy",
         "memcpy MB/s");
  for (const Area& area : kAreas) {
    BenchFrames frames;
    if (!MakeFrames(&frames, area.width, area.height, 3)) {
      fprintf(stderr, "cannot make %d x %d frames\n", area.width, area.height);
      return false;
    }
    EffectSession session(&frames, text, area.width, area.height);
    if (!session.ok()) return false;
    const double megapixels = area.width * (double)area.height / 1e6;
    const int n = megapixels <= 1 ? 5 * runs : RunsFor(frames, runs);
    Measure m = TimeAgainstMemcpy(&frames, n, [&] { ApplyChecked(&session); });
    const double megabytes = (double)frames.bytes / 1e6;
    Spread us = {megabytes / m.mbps.median * 1e6, megabytes / m.mbps.high * 1e6,
                 megabytes / m.mbps.low * 1e6};
    printf("%-8.2f %-6d %-20s %-20s %-18s %s\n", megapixels, n, Range(us, "%.0f").c_str(),
           Range(m.mbps, "%.0f").c_str(), Range(m.ratio, "%.2f").c_str(),
           Range(m.memcpy, "%.0f").c_str());
    FreeFrames(&frames);
  }
  return true;
}

// Every locked level count of a data type against memcpy; for RGB also against one
// composed table per channel, byte at a time.
// Each run of the effect is timed against the mean of the memcpy runs just before and
// just after it, as in TimeAgainstMemcpy (after the byte-at-a-time run, where there is
// one): the memcpy after one count's run is the one before the next count's, across
// rounds too.
// The effect runs 3 x RunsFor times per count (the median of one count would otherwise
// move by about 0.06 from run to run on the shared machine, and the lowest of 255 such
// medians by three times that); the byte-at-a-time baseline runs `runs` times.
bool Sweep(const TypeCase& type, int width, int height, int runs) {
  const bool byte = type.dataType == 3;
  BenchFrames frames;
  if (!MakeFrames(&frames, width, height, type.dataType)) return false;
  const double megabytes = (double)frames.bytes / 1e6;
  const int rounds = 3 * RunsFor(frames, runs);
  printf("\n%s %d x %d, locked level counts, %d runs%s\n", type.name, width, height, rounds,
         byte ? "; effect against one composed table per channel, byte at a time" : "");
  printf("%-6s %-18s %-20s %-18s %-20s %s\n", "levels", "form", "effect MB/s", "effect x memcpy",
         "byte table MB/s", "effect/byte");
  // Run r of every count comes before run r + 1 of any: the shared machine's slow and
  // fast spells, which last seconds, then fall on every count alike instead of on a
  // stretch of neighbouring counts.
  struct Count {
    int levels;
    BaselineTables tables;
    std::unique_ptr<EffectSession> session;
    std::vector<double> effect, bytes, ratio, copy, before;
  };
  std::vector<Count> counts(255);
  for (int k = 0; k < 255; ++k) {
    Count& c = counts[k];
    c.levels = k + 2;
    char text[64];
    snprintf(text, sizeof text, "1 %d %d %d %d", c.levels, c.levels, c.levels, c.levels);
    MakeBaselineTables(&c.tables, type.dataType, text);
    c.session.reset(new EffectSession(&frames, text, width, height));
    if (!c.session->ok()) return false;
    ApplyChecked(c.session.get());
  }
  uint8_t* from = frames.source->Pixels();
  uint8_t* to = frames.destination->Pixels();
  CopyEitherSide yardstick{TimedCopy(to, from, frames.bytes)};
  for (int r = 0; r < rounds; ++r)
    for (Count& c : counts) {
      const double t1 = Now();
      ApplyChecked(c.session.get());
      const double t2 = Now(), run = t2 - t1;
      if (byte && r < runs) {
        ComposedByteRun(&frames, c.tables);
        const double byteRun = Now() - t2;
        c.bytes.push_back(megabytes / byteRun);
        c.ratio.push_back(byteRun / run);
      }
      const double after = TimedCopy(to, from, frames.bytes);
      c.effect.push_back(megabytes / run);
      c.before.push_back(yardstick.before / run);
      c.copy.push_back(yardstick.Ratio(run, after));
    }
  double worst = 1e9, worstByte = 1e9;
  int worstLevels = 0, worstByteLevels = 0;
  std::vector<double> medians, beforeMedians;
  for (Count& c : counts) {
    Spread copy = SpreadOf(c.copy);
    medians.push_back(copy.median);
    beforeMedians.push_back(SpreadOf(c.before).median);
    if (copy.median < worst) worst = copy.median, worstLevels = c.levels;
    std::string byteSpeed = "-", byteRatio = "-";
    if (byte) {
      Spread ratio = SpreadOf(c.ratio);
      if (ratio.median < worstByte) worstByte = ratio.median, worstByteLevels = c.levels;
      byteSpeed = Range(SpreadOf(c.bytes), "%.0f");
      byteRatio = Range(ratio, "%.2f");
    }
    printf("%-6d %-18s %-20s %-18s %-20s %s\n", c.levels, Form(c.tables, frames.bytes),
           Range(SpreadOf(c.effect), "%.0f").c_str(), Range(copy, "%.2f").c_str(),
           byteSpeed.c_str(), byteRatio.c_str());
  }
  counts.clear();  // every session ends before the frames go
  std::sort(medians.begin(), medians.end());
  std::sort(beforeMedians.begin(), beforeMedians.end());
  printf("%s: effect x memcpy medians over the counts: lowest %.2f at %d levels, tenth %.2f,"
         " middle %.2f (against the memcpy before each run alone: %.2f, %.2f, %.2f)",
         type.name, worst, worstLevels, medians[medians.size() / 10], medians[medians.size() / 2],
         beforeMedians[0], beforeMedians[beforeMedians.size() / 10],
         beforeMedians[beforeMedians.size() / 2]);
  if (byte) printf("; lowest effect/byte median %.2f at %d levels", worstByte, worstByteLevels);
  printf("\n");
  FreeFrames(&frames);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  bool sweep = true, scaling = true, forms = false, formsMemory = false;
  int only = 0;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--no-sweep")) {
      sweep = false;
    } else if (!strcmp(argv[i], "--no-scaling")) {
      scaling = false;
    } else if (!strcmp(argv[i], "--only") && i + 1 < argc) {
      // One part: a size (24 or 1), the size series or the sweep.
      const char* part = argv[++i];
      scaling = !strcmp(part, "scaling");
      sweep = !strcmp(part, "sweep");
      only = scaling || sweep ? -1 : atoi(part);
    } else if (!strcmp(argv[i], "--simd") && i + 1 < argc) {
      // Before the module loads and before anything here asks for the features.
      SetEnvironmentVariableA("POSTER_SIMD", argv[++i]);
    } else if (!strcmp(argv[i], "--forms")) {
      forms = true;
    } else if (!strcmp(argv[i], "--forms-memory")) {
      formsMemory = true;
    } else {
      fprintf(stderr,
              "usage: poster_bench [--runs N] [--no-sweep] [--no-scaling]"
              " [--only 24|1|scaling|sweep]"
              " [--simd none|sse2|ssse3|avx2|avx512] [--forms] [--forms-memory]\n");
      return 2;
    }
  }
  if (runs < 7) runs = 7;
  printf("POSTER.dfx FXApplyEffect, one thread; median [min-max]\n");
  printf("processor: %s; the module may use: %s\n", Features(RowKernelProcessorFeatures()).c_str(),
         Features(RowKernelFeatures()).c_str());
  if (forms || formsMemory) {
    if (forms) FormsInCache(runs);
    if (formsMemory) FormsInMemory(runs);
    return 0;
  }
  if (!LoadEffect()) return 1;
  printf("x memcpy: memcpy time over effect time, run by run (the mean of the memcpy runs just"
         " before and after each run)\n");
  if ((only == 0 || only == 24) && !Size(6000, 4000, runs, false)) return 1;
  if ((only == 0 || only == 1) && !Size(1000, 1000, 5 * runs, true)) return 1;
  if (scaling && !Scaling(runs)) return 1;
  if (sweep)
    for (const TypeCase& type : kTypes)
      if (!Sweep(type, 6000, 4000, runs)) return 1;
  return 0;
}
