// bench/measure.h
// One measured loop against memcpy: the loop and a memcpy of the same bytes between the
// same two frames run alternately, and the ratio is taken run by run. Plain table rows.
// Also how many runs a frame takes (RunsFor).
#ifndef POSTER_BENCH_MEASURE_H
#define POSTER_BENCH_MEASURE_H

#include <string.h>

#include <string>
#include <vector>

#include "bench/host_run.h"
#include "bench/timing.h"

// How long each measured loop runs untimed before its figures are taken.
constexpr double kWarmUpSeconds = 0.02;

struct Measure {
  Spread mbps;    // of the measured loop
  Spread ratio;   // memcpy's time over the loop's, run by run (memcpy either side)
  Spread before;  // the same against the memcpy just before each run alone
  Spread memcpy;  // memcpy's MB/s in the same runs
};

// Rows that fit the last-level cache in part (the module's "in memory": 16 to 64 MB of
// source and destination rows, grey at 24 MP, RGB at 6 MP) spread most from run to run
// (grey 24 MP: 0.4 to 1.7 x memcpy within one case); they take three times the runs, for
// steadier medians.
int RunsFor(const BenchFrames& frames, int runs);

// Runs `body` runs times between runs + 1 memcpy runs of the frame's bytes, after
// untimed pairs for at least kWarmUpSeconds (the first case of a process otherwise runs
// while the processor is still waking up: measured 1 MP grey 0.49 x memcpy as the first
// case, 0.65 with the same form as the second). Each run is timed against the mean of
// the memcpy runs just before and just after it: on grey 24 MP rows that narrowed the
// spread of the median of 27 runs by a fifth (0.041 to 0.032 over 55 such medians)
// against the memcpy before alone, which the `before` figure keeps for comparison.
template <typename Body>
Measure TimeAgainstMemcpy(BenchFrames* frames, int runs, Body body) {
  const double megabytes = (double)frames->bytes / 1e6;
  uint8_t* from = frames->source->Pixels();
  uint8_t* to = frames->destination->Pixels();
  for (const double start = Now(); Now() - start < kWarmUpSeconds;) {
    memcpy(to, from, frames->bytes);
    body();
  }
  std::vector<double> speed, ratio, before, copy;
  CopyEitherSide yardstick{TimedCopy(to, from, frames->bytes)};
  copy.push_back(megabytes / yardstick.before);
  for (int r = 0; r < runs; ++r) {
    const double t0 = Now();
    body();
    const double run = Now() - t0, after = TimedCopy(to, from, frames->bytes);
    copy.push_back(megabytes / after);
    speed.push_back(megabytes / run);
    before.push_back(yardstick.before / run);
    ratio.push_back(yardstick.Ratio(run, after));
  }
  return {SpreadOf(speed), SpreadOf(ratio), SpreadOf(before), SpreadOf(copy)};
}

// "median [low-high]" with each number printed by format.
std::string Range(const Spread& s, const char* format);

void PrintMeasureHeader(const char* first);
// One row: what was measured, the parameters, the loop and its figures ("before": the
// median against the memcpy before each run alone).
void PrintMeasure(const char* type, const char* text, const char* loop, const Measure& m);

#endif
