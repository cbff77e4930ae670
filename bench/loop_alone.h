// bench/loop_alone.h
// The module's row kernel form alone over the frames: the plan the effect makes for the
// same tables, run row by row on the same rows, without the row driver, the frame
// library's BuildLine or the progress callback (the module's own code, linked from
// poster_core).
#ifndef POSTER_BENCH_LOOP_ALONE_H
#define POSTER_BENCH_LOOP_ALONE_H

#include "bench/baseline.h"
#include "bench/host_run.h"
#include "tone/rowkernel.h"

// The plan the effect makes on this processor for a whole frame of frameBytes; the
// form's name is RowKernelFormName of kernel->form.
void PlanLikeTheEffect(RowKernel* kernel, const BaselineTables& tables, size_t frameBytes);
void LoopAloneRun(BenchFrames* frames, const RowKernel& kernel);

#endif
