// tone/rowkernel_masks.h
// What the forms on 64-byte vectors share: byte masks for the ends of rows, and how far
// ahead they prefetch. In 32-bit code a 64-bit mask built in registers goes to the mask
// register through memory as two halves, and the load then waits for both stores;
// masks read from a table do not.
#ifndef POSTER_TONE_ROWKERNEL_MASKS_H
#define POSTER_TONE_ROWKERNEL_MASKS_H

#include <stdint.h>

#include "tone/rowkernel_target.h"

struct RowFirstBytes {
  uint64_t of[65];  // of[n]: the first n bytes of a vector
};

constexpr RowFirstBytes MakeRowFirstBytes() {
  RowFirstBytes masks{};
  for (int n = 0; n <= 64; ++n) masks.of[n] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  return masks;
}

inline constexpr RowFirstBytes kRowFirstBytes = MakeRowFirstBytes();

// How far ahead of the vector being mapped the heavier forms on 64-byte vectors (the
// level form, and the lookup with a table per byte position) ask for the source: they do
// enough work per vector that the processor's own prefetching falls behind on rows in
// memory (measured: about 0.75 of memcpy without, 0.9 with); for the lighter ones it
// was no better or worse. A prefetch is a hint: it reads nothing into registers and
// never faults.
enum { ROW_PREFETCH_AHEAD = 1024 };

// The bytes before the destination's next 64-byte boundary, where a form on 64-byte
// vectors of one pattern (period 1, or 4 on a destination at a multiple of 4) maps a
// masked head so that no store of its loop is split across two cache lines (measured:
// 1 MP grey in cache 0.85 of memcpy with split stores, 0.99 without); 0 when the
// destination is on the boundary, the pattern cannot start there, or the row ends
// before it.
inline uint32_t RowAlignedHead(const uint8_t* destination, uint32_t bytes, int period) {
  const uint32_t head = (uint32_t)(0u - (uintptr_t)destination) & 63u;
  if (head >= bytes || (period == 4 && (head & 3u)) || (period != 1 && period != 4)) return 0;
  return head;
}

// A mask read from memory with a mask load.
ROW_AVX512_INLINE __mmask64 RowLoadMask(const uint64_t* bits) {
  return _load_mask64(const_cast<__mmask64*>(bits));
}

#endif
