// tone/rowkernel_copy.cpp
// The copy form, for identity tables: the row as it is, or nothing when it is mapped
// onto itself.
#include <string.h>

#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"

namespace {

uint32_t Blocks(const RowKernel*, const uint8_t* source, uint8_t* destination, uint32_t bytes) {
  if (source != destination) memmove(destination, source, bytes);
  return bytes;
}

}  // namespace

RowKernelBlocks RowCopyLoop(const RowKernel*) { return &Blocks; }
