// tone/rowkernel_paths.h
// The row forms behind RowKernelRun, each in its own file. The vector forms map whole
// blocks (16 bytes times the plan's phases) and return how many bytes they did; the
// rest of the row goes through the tables.
#ifndef POSTER_TONE_ROWKERNEL_PATHS_H
#define POSTER_TONE_ROWKERNEL_PATHS_H

#include <stdint.h>

#include "tone/rowkernel.h"

// Every byte through its table; bytes is a whole number of pixels.
void RowTableRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                 uint32_t bytes);
// ROWKERNEL_STEPS; needs SSE2.
uint32_t RowStepsRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                     uint32_t bytes);
// ROWKERNEL_LEVELS; needs SSE2.
uint32_t RowLevelsRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                      uint32_t bytes);
// ROWKERNEL_BANDS; needs SSSE3.
uint32_t RowBandsRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                     uint32_t bytes);

#endif
