// bench/baseline.h
// The loops the effect is measured against, over the same frames row by row: the two
// lookups per byte of the plain formulas, and one composed table per byte position,
// byte at a time. Also the composed tables themselves, for the report.
#ifndef POSTER_BENCH_BASELINE_H
#define POSTER_BENCH_BASELINE_H

#include <stdint.h>

#include "bench/host_run.h"
#include "tone/tonemap.h"

struct BaselineTables {
  ToneMap map;               // the curves as the effect sets them up
  int bytesPerPixel = 0;     // 0 for a data type the effect leaves alone
  uint8_t composed[4][256];  // per byte position
};

// From a parameter text "lock row1 row2 row3 row4" and a data type. False when the text does
// not hold five numbers.
bool MakeBaselineTables(BaselineTables* tables, int dataType, const char* text);

// d = Lc[255 - L0[255 - s]] (grey, RGB) or d = Lc[L0[s]] (CMYK), every byte.
void TwoLookupRun(BenchFrames* frames, const BaselineTables& tables);
// d = composed[k][s], byte at a time.
void ComposedByteRun(BenchFrames* frames, const BaselineTables& tables);

#endif
