// tone/rowkernel_levels.h
// What the level forms on 32- and 64-byte vectors share: their loops chosen by phases,
// exact division and the shift every lane shares.
#ifndef POSTER_TONE_ROWKERNEL_LEVELS_H
#define POSTER_TONE_ROWKERNEL_LEVELS_H

#include <utility>

#include "tone/rowkernel.h"

// By phases (1 or 3), then exact division, then the shift shared by every lane (0 to 7).
struct RowLevelsLoops {
  RowKernelBlocks fn[2][2][8];
};

template <template <int, bool, int> class Loop, int... C>
constexpr RowLevelsLoops MakeRowLevelsLoops(std::integer_sequence<int, C...>) {
  return {{{{Loop<1, false, C>::blocks...}, {Loop<1, true, C>::blocks...}},
           {{Loop<3, false, C>::blocks...}, {Loop<3, true, C>::blocks...}}}};
}

template <template <int, bool, int> class Loop>
constexpr RowLevelsLoops kRowLevelsLoops =
    MakeRowLevelsLoops<Loop>(std::make_integer_sequence<int, 8>{});

// The loop for the kernel: Loop<P, E, C>::blocks maps P phases, by exact division when
// E, with every lane's final shift C (or 0: each lane its own).
template <template <int, bool, int> class Loop>
inline RowKernelBlocks RowLevelsLoop(const RowKernel* kernel) {
  const RowLevels& c = kernel->lane.levels;
  if (c.uniformShift < 0 || c.uniformShift > 7) return nullptr;
  return kRowLevelsLoops<Loop>.fn[kernel->phases == 3][c.exact != 0][c.uniformShift];
}

#endif
