// bench/measure.cpp
#include "bench/measure.h"

#include <stdio.h>

#include "tone/rowkernel.h"

// Picks a frame's run count by where its rows fit in memory, and prints table rows with figures
// formatted by Range.
int RunsFor(const BenchFrames& frames, int runs) {
  // Source and destination both count, hence twice the bytes, widened first so doubling cannot
  // wrap at 32 bits.
  return RowKernelPlaceOf(2 * (uint64_t)frames.bytes) == ROWKERNEL_IN_MEMORY ? 3 * runs : runs;
}

std::string Range(const Spread& s, const char* format) {
  char m[32], lo[32], hi[32], out[112];
  snprintf(m, sizeof m, format, s.median);
  snprintf(lo, sizeof lo, format, s.low);
  snprintf(hi, sizeof hi, format, s.high);
  // Three parts of at most 31 characters plus four of punctuation make 97, which fits out.
  snprintf(out, sizeof out, "%s [%s-%s]", m, lo, hi);
  return out;
}

void PrintMeasureHeader(const char* first) {
  printf("%-8s %-18s %-24s %-20s %-18s %-8s %s\n", first, "parameters", "loop", "MB/s",
         "x memcpy", "before", "memcpy MB/s");
}

void PrintMeasure(const char* type, const char* text, const char* loop, const Measure& m) {
  printf("%-8s %-18s %-24s %-20s %-18s %-8.2f %s\n", type, text, loop,
         Range(m.mbps, "%.0f").c_str(), Range(m.ratio, "%.2f").c_str(), m.before.median,
         Range(m.memcpy, "%.0f").c_str());
}
