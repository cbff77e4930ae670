// tone/rowkernel_target.h
// What the vector forms' loop files share per instruction set: the attributes that
// compile a function for it, and the unaligned load of one vector. The rest of the
// module is built for the plain processor; only functions marked here use more.
#ifndef POSTER_TONE_ROWKERNEL_TARGET_H
#define POSTER_TONE_ROWKERNEL_TARGET_H

#include <immintrin.h>

// A form's loop, called through its table: hosts may call with a 4-byte aligned stack,
// so the vector code realigns its own.
#define ROW_LOOP_FOR(isa) __attribute__((target(isa), force_align_arg_pointer))
// A helper of the loop, always inlined into it.
#define ROW_INLINE_FOR(isa) __attribute__((target(isa), always_inline)) inline

#define ROW_SSE2 ROW_LOOP_FOR("sse2")
#define ROW_SSE2_INLINE ROW_INLINE_FOR("sse2")
#define ROW_SSSE3 ROW_LOOP_FOR("ssse3")
#define ROW_SSSE3_INLINE ROW_INLINE_FOR("ssse3")
#define ROW_AVX2 ROW_LOOP_FOR("avx2")
#define ROW_AVX2_INLINE ROW_INLINE_FOR("avx2")
#define ROW_AVX512 ROW_LOOP_FOR("avx512f,avx512bw")
#define ROW_AVX512_INLINE ROW_INLINE_FOR("avx512f,avx512bw")
#define ROW_VBMI ROW_LOOP_FOR("avx512f,avx512bw,avx512vbmi")
#define ROW_VBMI_INLINE ROW_INLINE_FOR("avx512f,avx512bw,avx512vbmi")

// One vector from any address (16, 32 or 64 bytes); static, so that each loop file has
// them as its own helpers, always inlined and never emitted.
static ROW_SSE2_INLINE __m128i RowLoad128(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
static ROW_AVX2_INLINE __m256i RowLoad256(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
static ROW_AVX512_INLINE __m512i RowLoad512(const void* p) { return _mm512_loadu_si512(p); }

#endif
