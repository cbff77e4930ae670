// tone/rowkernel_steps.h
// What the step forms (16- and 32-byte vectors) share: their loops chosen by phases
// and step count.
#ifndef POSTER_TONE_ROWKERNEL_STEPS_H
#define POSTER_TONE_ROWKERNEL_STEPS_H

#include <utility>

#include "tone/rowkernel.h"

// By step count, 0 to ROWKERNEL_MAX_STEPS, for P phases.
template <int P>
struct RowStepsLoops {
  RowKernelBlocks fn[ROWKERNEL_MAX_STEPS + 1];
};

template <template <int, int> class Loop, int P, int... K>
constexpr RowStepsLoops<P> MakeRowStepsLoops(std::integer_sequence<int, K...>) {
  return {{Loop<P, K>::blocks...}};
}

template <template <int, int> class Loop, int P>
constexpr RowStepsLoops<P> kRowStepsLoops =
    MakeRowStepsLoops<Loop, P>(std::make_integer_sequence<int, ROWKERNEL_MAX_STEPS + 1>{});

// The loop for the kernel: Loop<P, K>::blocks maps P phases with K steps.
template <template <int, int> class Loop>
inline RowKernelBlocks RowStepsLoop(const RowKernel* kernel) {
  const RowStepsLoops<1>& onePhase = kRowStepsLoops<Loop, 1>;
  const RowStepsLoops<3>& threePhases = kRowStepsLoops<Loop, 3>;
  int count = kernel->count;
  if (count < 0 || count > ROWKERNEL_MAX_STEPS) return nullptr;
  return kernel->phases == 3 ? threePhases.fn[count] : onePhase.fn[count];
}

#endif
