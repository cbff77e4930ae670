// tone/rowkernel_levels_avx2.cpp
// The level form on 32-byte vectors (AVX2): the band by a 16-bit multiply, its value by
// a division by a constant, short or exact (see tone/rowkernel_levels_sse2.cpp).
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_levels.h"
#include "tone/rowkernel_target.h"

namespace {

struct LaneWords {
  __m256i bands, add, magic, shift;
};

// Words w .. w + 15 of phase q.
ROW_AVX2_INLINE LaneWords Load(const RowLevels& c, int q, int w) {
  return {RowLoad256(c.bands[q] + w), RowLoad256(c.add[q] + w), RowLoad256(c.magic[q] + w),
          RowLoad256(c.shift[q] + w)};
}

// Sixteen words s * 256 + 128 to their values.
// C: every lane's final shift is by C (1 to 7), else 0.
template <bool E, int C>
ROW_AVX2_INLINE __m256i Value(__m256i w, const LaneWords& c) {
  __m256i band = _mm256_mulhi_epu16(w, c.bands);
  __m256i n = _mm256_add_epi16(_mm256_slli_epi16(band, 8), c.add);
  __m256i t = _mm256_mulhi_epu16(n, c.magic);
  // The exact division's correction step; the short division goes without.
  __m256i x = E ? _mm256_add_epi16(t, _mm256_srli_epi16(_mm256_sub_epi16(n, t), 1)) : t;
  return C ? _mm256_srli_epi16(x, C) : _mm256_mulhi_epu16(x, c.shift);
}

template <int P, bool E, int C>
ROW_AVX2 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  LaneWords low[P], high[P];
  for (int q = 0; q < P; ++q) {
    low[q] = Load(kernel->lane.levels, q, 0);
    high[q] = Load(kernel->lane.levels, q, 16);
  }
  const __m256i half = _mm256_set1_epi8(static_cast<char>(0x80));
  const uint32_t block = 32 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      __m256i x = RowLoad256(source + i + 32 * q);
      __m256i v = _mm256_packus_epi16(Value<E, C>(_mm256_unpacklo_epi8(half, x), low[q]),
                                      Value<E, C>(_mm256_unpackhi_epi8(half, x), high[q]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32 * q), v);
    }
  }
  return i;
}

// The loop for P phases, exact division E and shift C (tone/rowkernel_levels.h).
template <int P, bool E, int C>
struct Loop {
  static constexpr RowKernelBlocks blocks = &Blocks<P, E, C>;
};

}  // namespace

RowKernelBlocks RowLevelsAvx2(const RowKernel* kernel) { return RowLevelsLoop<Loop>(kernel); }
