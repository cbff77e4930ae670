// bench/loop_alone.cpp
#include "bench/loop_alone.h"

// Plans a row kernel from the composed tables and runs it directly on frame memory; the plan's
// place is chosen from twice the frame size, covering source and destination.
void PlanLikeTheEffect(RowKernel* kernel, const BaselineTables& tables, size_t frameBytes) {
  RowKernelPlan(kernel, tables.bytesPerPixel, tables.composed, RowKernelFeatures(),
                RowKernelPlaceOf(2 * (uint64_t)frameBytes));
}

void LoopAloneRun(BenchFrames* frames, const RowKernel& kernel) {
  // One stride serves both frames because MakeFrames creates them with equal dimensions and type.
  const size_t stride = frames->source->Stride();
  const uint8_t* s = frames->source->Pixels();
  uint8_t* d = frames->destination->Pixels();
  for (int y = 0; y < frames->height; ++y, s += stride, d += stride)
    RowKernelRun(&kernel, s, d, frames->width);
}
