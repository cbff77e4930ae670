// bench/timing.h
// Wall-clock timing with the performance counter, the median and range of a series, and
// memcpy as the yardstick of a timed run.
#ifndef POSTER_BENCH_TIMING_H
#define POSTER_BENCH_TIMING_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Seconds since an arbitrary start.
double Now();

struct Spread {
  double median, low, high;
};

// Median (mean of the middle two for an even count), smallest and largest.
Spread SpreadOf(std::vector<double> values);

// Seconds of one memcpy of `bytes` from `from` to `to`.
double TimedCopy(uint8_t* to, const uint8_t* from, size_t bytes);

// The yardstick of a timed run: the memcpy runs either side of it, where the one after a
// run is the one before the next.
struct CopyEitherSide {
  double before;  // seconds of the memcpy just before the next run
  // memcpy's mean time either side over the run's time; `after` becomes the next before.
  double Ratio(double run, double after) {
    const double ratio = (before + after) / 2 / run;
    before = after;
    return ratio;
  }
};

#endif
