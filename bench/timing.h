// bench/timing.h
// Wall-clock timing with the performance counter, and the median and range of a series.
#ifndef POSTER_BENCH_TIMING_H
#define POSTER_BENCH_TIMING_H

#include <vector>

// Seconds since an arbitrary start.
double Now();

struct Spread {
  double median, low, high;
};

// Median (mean of the middle two for an even count), smallest and largest.
Spread SpreadOf(std::vector<double> values);

#endif
