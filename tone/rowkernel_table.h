// tone/rowkernel_table.h
// The portable row kernel form, which also finishes the rows of the vector forms.
#ifndef POSTER_TONE_ROWKERNEL_TABLE_H
#define POSTER_TONE_ROWKERNEL_TABLE_H

#include <stdint.h>

#include "tone/rowkernel.h"

// Every byte through its table; bytes is a whole number of pixels.
void RowTableRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                 uint32_t bytes);

#endif
