// tone/rowkernel_masks.h
// Byte masks for the ends of rows in the forms on 64-byte vectors. In 32-bit code a
// 64-bit mask built in registers goes to the mask register through memory as two
// halves, and the load then waits for both stores; masks read from a table do not.
#ifndef POSTER_TONE_ROWKERNEL_MASKS_H
#define POSTER_TONE_ROWKERNEL_MASKS_H

#include <immintrin.h>
#include <stdint.h>

struct RowFirstBytes {
  uint64_t of[65];  // of[n]: the first n bytes of a vector
};

constexpr RowFirstBytes MakeRowFirstBytes() {
  RowFirstBytes masks{};
  for (int n = 0; n <= 64; ++n) masks.of[n] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  return masks;
}

inline constexpr RowFirstBytes kRowFirstBytes = MakeRowFirstBytes();

// A mask read from memory with a mask load.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __mmask64 RowLoadMask(
    const uint64_t* bits) {
  return _load_mask64(const_cast<__mmask64*>(bits));
}

#endif
