// bench/timing.cpp
#include "bench/timing.h"

#include <string.h>
#include <windows.h>

#include <algorithm>

// Turns performance counter readings into seconds, times a memcpy as the difference of two, and
// summarises a series by sorting it.
double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)frequency.QuadPart;
}

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {0, 0, 0};
  // Sorts the by-value copy, so the caller's order stays.
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // Four values average indexes 1 and 2; five take index 2.
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

double TimedCopy(uint8_t* to, const uint8_t* from, size_t bytes) {
  const double t0 = Now();
  memcpy(to, from, bytes);
  return Now() - t0;
}
