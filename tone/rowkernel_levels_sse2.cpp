// tone/rowkernel_levels_sse2.cpp
// The level form on 16-byte vectors (SSE2) for posterised tables of any band count: the
// band as in the band forms, b = ((s * 256 + 128) * n) >> 16, then its value v = (256 b
// + h) / d by a multiply-and-shift division by a constant, the shift done as a multiply
// so that each lane has its own: a magic multiplier alone where the plan found that
// exact for every band, else with the correction step that makes it exact for every
// 16-bit number. Posterisation to n levels gives d = n - 1 and h = d / 2; the identity
// d = 256. Values above 255 saturate.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_target.h"

namespace {

struct LaneWords {
  __m128i bands, add, magic, shift;
};

// Words w .. w + 7 of phase q.
ROW_SSE2_INLINE LaneWords Load(const RowLevels& c, int q, int w) {
  return {RowLoad128(c.bands[q] + w), RowLoad128(c.add[q] + w), RowLoad128(c.magic[q] + w),
          RowLoad128(c.shift[q] + w)};
}

// Eight words s * 256 + 128 to their values.
template <bool E>
ROW_SSE2_INLINE __m128i Value(__m128i w, const LaneWords& c) {
  __m128i band = _mm_mulhi_epu16(w, c.bands);
  __m128i n = _mm_add_epi16(_mm_slli_epi16(band, 8), c.add);
  __m128i t = _mm_mulhi_epu16(n, c.magic);
  // The exact division's correction step; the short division goes without.
  __m128i x = E ? _mm_add_epi16(t, _mm_srli_epi16(_mm_sub_epi16(n, t), 1)) : t;
  return _mm_mulhi_epu16(x, c.shift);
}

template <int P, bool E>
ROW_SSE2 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  LaneWords low[P], high[P];
  for (int q = 0; q < P; ++q) {
    low[q] = Load(kernel->lane.levels, q, 0);
    high[q] = Load(kernel->lane.levels, q, 8);
  }
  const __m128i half = _mm_set1_epi8(static_cast<char>(0x80));
  const uint32_t block = 16 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      __m128i x = RowLoad128(source + i + 16 * q);
      __m128i v = _mm_packus_epi16(Value<E>(_mm_unpacklo_epi8(half, x), low[q]),
                                   Value<E>(_mm_unpackhi_epi8(half, x), high[q]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16 * q), v);
    }
  }
  return i;
}

}  // namespace

RowKernelBlocks RowLevelsSse2(const RowKernel* kernel) {
  const bool exact = kernel->lane.levels.exact != 0;
  if (kernel->phases == 3) return exact ? &Blocks<3, true> : &Blocks<3, false>;
  return exact ? &Blocks<1, true> : &Blocks<1, false>;
}
