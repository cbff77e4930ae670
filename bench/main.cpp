// bench/main.cpp
// poster_bench: FXApplyEffect end to end (row driver, BuildLine, progress callback and
// all) on stand-in frames of 24 and 1 megapixels, each run paired with a memcpy of the
// same bytes between the same buffers, so that the ratio to memcpy is taken run by run.
// Prints a plain table. Options: --runs N (at least 7; default 9), --no-sweep, --only 24 or
// --only 1 (one size, no sweep).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/host_run.h"
#include "bench/timing.h"
#include "tone/posterize.h"
#include "tone/rowkernel.h"

namespace {

const char* const kTexts[] = {"1 8 8 8 8", "0 8 5 3 2", "1 256 256 256 256", "0 255 254 253 252"};

struct TypeCase {
  const char* name;
  int dataType;
};
const TypeCase kTypes[] = {{"grey", 0}, {"RGB", 3}, {"CMYK", 4}};

const char* FormName(int path) {
  switch (path) {
    case ROWKERNEL_COPY:
      return "copy";
    case ROWKERNEL_TABLE:
      return "table";
    case ROWKERNEL_STEPS:
      return "steps";
    case ROWKERNEL_BANDS:
      return "bands";
    case ROWKERNEL_LEVELS:
      return "levels";
    default:
      return "none";
  }
}

// The form the module's plan picks for these tables on this processor.
const char* Form(const BaselineTables& tables) {
  RowKernel kernel;
  RowKernelPlan(&kernel, tables.bytesPerPixel, tables.composed, RowKernelFeatures());
  return FormName(kernel.path);
}

struct Measure {
  Spread mbps;    // of the measured loop
  Spread ratio;   // measured speed over memcpy's, run by run
  Spread memcpy;  // memcpy's MB/s in the same runs
};

// Runs `body` and a memcpy of the frame's bytes alternately, runs times each.
template <typename Body>
Measure Time(BenchFrames* frames, int runs, Body body) {
  const double megabytes = (double)frames->bytes / 1e6;
  uint8_t* from = frames->source->Pixels();
  uint8_t* to = frames->destination->Pixels();
  memcpy(to, from, frames->bytes);  // warm both buffers
  body();
  std::vector<double> speed, ratio, copy;
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    memcpy(to, from, frames->bytes);
    double t1 = Now();
    body();
    double t2 = Now();
    copy.push_back(megabytes / (t1 - t0));
    speed.push_back(megabytes / (t2 - t1));
    ratio.push_back((t1 - t0) / (t2 - t1));
  }
  return {SpreadOf(speed), SpreadOf(ratio), SpreadOf(copy)};
}

std::string Range(const Spread& s, const char* format) {
  char m[32], lo[32], hi[32], out[112];
  snprintf(m, sizeof m, format, s.median);
  snprintf(lo, sizeof lo, format, s.low);
  snprintf(hi, sizeof hi, format, s.high);
  snprintf(out, sizeof out, "%s [%s-%s]", m, lo, hi);
  return out;
}

void PrintHeader() {
  printf("%-5s %-18s %-12s %-20s %-18s %s\n", "type", "parameters", "loop", "MB/s", "x memcpy",
         "memcpy MB/s");
}

void PrintRow(const char* type, const char* text, const char* loop, const Measure& m) {
  printf("%-5s %-18s %-12s %-20s %-18s %s\n", type, text, loop, Range(m.mbps, "%.0f").c_str(),
         Range(m.ratio, "%.2f").c_str(), Range(m.memcpy, "%.0f").c_str());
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
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    ApplyChecked(&session);
    t.push_back(Now() - t0);
  }
  return SpreadOf(t).median;
}

// Median seconds of the module's own per-run work on the tables: composing them and
// planning the row form (the module's code, linked into this program).
double ComposeAndPlanSeconds(const BaselineTables& tables, int dataType, int runs) {
  static PosterizeRun run;
  run.map = tables.map;
  std::vector<double> t;
  const int repeats = 100;  // per sample, so the timer's own cost drops out
  for (int r = 0; r < runs; ++r) {
    double t0 = Now();
    for (int k = 0; k < repeats; ++k) {
      PosterizeComposeTables(&run);
      PosterizePlanRows(&run, dataType);
    }
    t.push_back((Now() - t0) / repeats);
  }
  return SpreadOf(t).median;
}

bool Size(int width, int height, int runs, bool setup) {
  printf("\n%d x %d (%.0f MP), source and destination distinct, %d runs\n", width, height,
         width * (double)height / 1e6, runs);
  PrintHeader();
  for (const TypeCase& type : kTypes) {
    BenchFrames frames;
    if (!MakeFrames(&frames, width, height, type.dataType)) {
      fprintf(stderr, "cannot make %d x %d frames\n", width, height);
      return false;
    }
    for (const char* text : kTexts) {
      BaselineTables tables;
      MakeBaselineTables(&tables, type.dataType, text);
      EffectSession session(&frames, text, width, height);
      if (!session.ok()) {
        fprintf(stderr, "FXBeginEffect failed\n");
        return false;
      }
      Measure effect = Time(&frames, runs, [&] { ApplyChecked(&session); });
      PrintRow(type.name, text, (std::string("effect/") + Form(tables)).c_str(), effect);
      Measure plain = Time(&frames, runs, [&] { TwoLookupRun(&frames, tables); });
      PrintRow(type.name, text, "two lookups", plain);
      if (setup && !strcmp(text, kTexts[0])) {
        double fixed = SetupSeconds(&frames, text, 4 * runs + 1);
        double own = ComposeAndPlanSeconds(tables, type.dataType, 4 * runs + 1);
        double run = (double)frames.bytes / 1e6 / effect.mbps.median;
        printf(
            "%-5s %-18s set-up: whole effect on a 1 x 1 area %.1f us = %.1f %% of the run;"
            " composing and planning %.2f us = %.2f %%\n",
            type.name, text, fixed * 1e6, 100 * fixed / run, own * 1e6, 100 * own / run);
      }
    }
    FreeFrames(&frames);
  }
  return true;
}

// Every locked level count on RGB against one composed table, byte at a time.
bool Sweep(int width, int height, int runs) {
  printf(
      "\nRGB %d x %d, locked level counts: effect against one composed table per channel,"
      " byte at a time (%d runs)\n",
      width, height, runs);
  printf("%-6s %-6s %-20s %-20s %-18s %s\n", "levels", "form", "effect MB/s", "byte table MB/s",
         "effect/byte", "effect x memcpy");
  BenchFrames frames;
  if (!MakeFrames(&frames, width, height, 3)) return false;
  double worst = 1e9;
  int worstLevels = 0;
  for (int levels = 2; levels <= 256; ++levels) {
    char text[64];
    snprintf(text, sizeof text, "1 %d %d %d %d", levels, levels, levels, levels);
    BaselineTables tables;
    MakeBaselineTables(&tables, 3, text);
    EffectSession session(&frames, text, width, height);
    if (!session.ok()) return false;
    // Pairs of effect and byte-table runs, the ratio taken pair by pair.
    std::vector<double> effect, byte, ratio, copy;
    const double megabytes = (double)frames.bytes / 1e6;
    ApplyChecked(&session);
    ComposedByteRun(&frames, tables);
    for (int r = 0; r < runs; ++r) {
      double t0 = Now();
      memcpy(frames.destination->Pixels(), frames.source->Pixels(), frames.bytes);
      double t1 = Now();
      ApplyChecked(&session);
      double t2 = Now();
      ComposedByteRun(&frames, tables);
      double t3 = Now();
      copy.push_back((t1 - t0) / (t2 - t1));
      effect.push_back(megabytes / (t2 - t1));
      byte.push_back(megabytes / (t3 - t2));
      ratio.push_back((t3 - t2) / (t2 - t1));
    }
    Spread r = SpreadOf(ratio);
    if (r.median < worst) worst = r.median, worstLevels = levels;
    printf("%-6d %-6s %-20s %-20s %-18s %s\n", levels, Form(tables),
           Range(SpreadOf(effect), "%.0f").c_str(), Range(SpreadOf(byte), "%.0f").c_str(),
           Range(r, "%.2f").c_str(), Range(SpreadOf(copy), "%.2f").c_str());
  }
  printf("lowest effect/byte median: %.2f at %d levels\n", worst, worstLevels);
  FreeFrames(&frames);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  bool sweep = true;
  int only = 0;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--no-sweep")) {
      sweep = false;
    } else if (!strcmp(argv[i], "--only") && i + 1 < argc) {
      only = atoi(argv[++i]);
      sweep = false;
    } else {
      fprintf(stderr, "usage: poster_bench [--runs N] [--no-sweep] [--only 24|1]\n");
      return 2;
    }
  }
  if (runs < 7) runs = 7;
  if (!LoadEffect()) return 1;
  uint32_t features = RowKernelFeatures();
  printf("POSTER.dfx FXApplyEffect, one thread; median [min-max]; processor: %s%s\n",
         features & ROWKERNEL_SSE2 ? "SSE2" : "no SSE2",
         features & ROWKERNEL_SSSE3 ? " SSSE3" : "");
  printf("x memcpy: memcpy time over effect time, run by run\n");
  if (only != 1 && !Size(6000, 4000, runs, false)) return 1;
  if (only != 24 && !Size(1000, 1000, 5 * runs, true)) return 1;
  if (sweep && !Sweep(6000, 4000, runs)) return 1;
  return 0;
}
