// tone/rowkernel_paths.h
// The row forms behind RowKernelRun, each in its own file. Each vector form gives the
// loop for a plan made for it; the loop maps whole blocks (16 bytes times the plan's
// phases) and returns how many bytes it did; the rest of the row goes through the
// tables.
#ifndef POSTER_TONE_ROWKERNEL_PATHS_H
#define POSTER_TONE_ROWKERNEL_PATHS_H

#include <stdint.h>

#include "tone/rowkernel.h"

// Every byte through its table; bytes is a whole number of pixels.
void RowTableRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                 uint32_t bytes);
// ROWKERNEL_STEPS; runs on SSE2.
RowKernelBlocks RowStepsBlocks(const RowKernel* kernel);
// ROWKERNEL_LEVELS; runs on SSE2.
RowKernelBlocks RowLevelsBlocks(const RowKernel* kernel);
// ROWKERNEL_BANDS; runs on SSSE3.
RowKernelBlocks RowBandsBlocks(const RowKernel* kernel);

#endif
