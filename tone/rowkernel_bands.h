// tone/rowkernel_bands.h
// What the shuffle band forms (16- and 32-byte vectors) share: their loops chosen by
// bands by shift, period and the number of 16-entry shuffle tables.
#ifndef POSTER_TONE_ROWKERNEL_BANDS_H
#define POSTER_TONE_ROWKERNEL_BANDS_H

#include <utility>

#include "tone/rowkernel.h"

enum { ROW_BANDS_MAX_TABLES = 4 };  // 16-entry shuffle tables: 64 band values

// By bands by shift, then period 1, 3 and 4, then table count 1 to 4.
struct RowBandsLoops {
  RowKernelBlocks fn[2][3][ROW_BANDS_MAX_TABLES];
};

template <template <int, int, bool, bool> class Loop, int... T>
constexpr RowBandsLoops MakeRowBandsLoops(std::integer_sequence<int, T...>) {
  return {{{{Loop<1, T + 1, false, false>::blocks...}, {Loop<3, T + 1, true, false>::blocks...},
            {Loop<1, T + 1, true, false>::blocks...}},
           {{Loop<1, T + 1, false, true>::blocks...}, {Loop<3, T + 1, true, true>::blocks...},
            {Loop<1, T + 1, true, true>::blocks...}}}};
}

template <template <int, int, bool, bool> class Loop>
constexpr RowBandsLoops kRowBandsLoops =
    MakeRowBandsLoops<Loop>(std::make_integer_sequence<int, ROW_BANDS_MAX_TABLES>{});

// The loop for the kernel: Loop<P, T, O, S>::blocks maps P vectors a block through T
// shuffle tables, lanes with offsets of their own when O, bands by shift when S.
template <template <int, int, bool, bool> class Loop>
inline RowKernelBlocks RowBandsLoop(const RowKernel* kernel) {
  int tables = (kernel->count + 15) / 16;
  if (tables < 1 || tables > ROW_BANDS_MAX_TABLES) return nullptr;
  int row = kernel->period == 1 ? 0 : kernel->period == 3 ? 1 : 2;
  return kRowBandsLoops<Loop>.fn[kernel->bandShift != 0][row][tables - 1];
}

#endif
