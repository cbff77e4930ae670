// tone/rowkernel_table.cpp
// The portable row kernel form: one lookup per byte in the table of its position, read
// and written four bytes at a time. Runs on any x86 processor, and finishes the rows of
// the vector forms.
#include <string.h>

#include "tone/rowkernel_table.h"

#include "tone/rowkernel_loops.h"

namespace {

inline uint32_t Load32(const uint8_t* p) {
  uint32_t w;
  memcpy(&w, p, sizeof w);
  return w;
}

inline void Store32(uint8_t* p, uint32_t w) { memcpy(p, &w, sizeof w); }

uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                uint32_t bytes) {
  RowTableRun(kernel, source, destination, bytes);
  return bytes;
}

// Four bytes of a little-endian word, byte k through table tk.
inline uint32_t Map32(uint32_t w, const uint8_t* t0, const uint8_t* t1, const uint8_t* t2,
                      const uint8_t* t3) {
  return (uint32_t)t0[w & 0xFF] | (uint32_t)t1[(w >> 8) & 0xFF] << 8 |
         (uint32_t)t2[(w >> 16) & 0xFF] << 16 | (uint32_t)t3[w >> 24] << 24;
}

}  // namespace

void RowTableRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                 uint32_t bytes) {
  const uint8_t* a = kernel->tables[0];
  const uint8_t* b = kernel->tables[1];
  const uint8_t* c = kernel->tables[2];
  uint32_t i = 0;
  // Each word is read whole before it is written, so a row mapped onto itself comes
  // out as it would byte by byte.
  switch (kernel->period) {
    case 1:
      for (; i + 4 <= bytes; i += 4)
        Store32(destination + i, Map32(Load32(source + i), a, a, a, a));
      for (; i < bytes; ++i) destination[i] = a[source[i]];
      return;
    case 3:
      // Four pixels are three words: positions 0120, 1201, 2012.
      for (; i + 12 <= bytes; i += 12) {
        uint32_t w0 = Load32(source + i);
        uint32_t w1 = Load32(source + i + 4);
        uint32_t w2 = Load32(source + i + 8);
        Store32(destination + i, Map32(w0, a, b, c, a));
        Store32(destination + i + 4, Map32(w1, b, c, a, b));
        Store32(destination + i + 8, Map32(w2, c, a, b, c));
      }
      for (; i + 3 <= bytes; i += 3) {
        destination[i] = a[source[i]];
        destination[i + 1] = b[source[i + 1]];
        destination[i + 2] = c[source[i + 2]];
      }
      return;
    case 4: {
      const uint8_t* d = kernel->tables[3];
      for (; i + 4 <= bytes; i += 4)
        Store32(destination + i, Map32(Load32(source + i), a, b, c, d));
      return;
    }
    default:
      return;
  }
}

RowKernelBlocks RowTableLoop(const RowKernel*) { return &Blocks; }
