// host/fxhost/codecbase/checked_size.h
// Buffer sizes from a file's numbers, multiplied without wrapping: a product that does
// not fit (size_t is 32 bits in the tool) is reported instead of used.
#ifndef POSTER_FXHOST_CHECKED_SIZE_H
#define POSTER_FXHOST_CHECKED_SIZE_H

#include <stddef.h>
#include <stdint.h>

// a * b into *product; false (and *product untouched) when it exceeds limit.
inline bool CheckedMultiply(uint64_t a, uint64_t b, uint64_t limit, size_t* product) {
  if (a != 0 && b > limit / a) return false;
  if (a * b > limit || a * b > static_cast<size_t>(-1)) return false;
  *product = static_cast<size_t>(a * b);
  return true;
}

#endif
