// tests/support/posterized.h
// Posterisation of the identity table in closed form, what a whole effect run must
// write for one byte.
#ifndef POSTER_TESTS_POSTERIZED_H
#define POSTER_TESTS_POSTERIZED_H

// Band m of levels covers round(m * 256 / levels) .. round((m + 1) * 256 / levels) - 1
// and takes min(255, round(m * 256 / (levels - 1))); one level or none gives 128, and
// 256 or more leave the value as it is.
int Posterized(int levels, int value);

#endif
