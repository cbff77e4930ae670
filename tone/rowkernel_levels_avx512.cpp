// tone/rowkernel_levels_avx512.cpp
// The level form on 64-byte vectors (AVX-512 BW): 256 band + h from one 16-bit multiply
// by 256 n, whose high half is 256 b plus bits below 256 that a three-way logic step
// replaces by h; its value by the division of tone/rowkernel_levels_sse2.cpp. The end of
// a row is done with masked loads and stores, so the whole row is mapped here, in place
// as well.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_levels.h"
#include "tone/rowkernel_masks.h"
#include "tone/rowkernel_target.h"

namespace {

struct LaneWords {
  __m512i bands, add, magic, shift;
};

// Words w .. w + 31 of phase q.
ROW_AVX512_INLINE LaneWords Load(const RowLevels& c, int q, int w) {
  return {RowLoad512(c.bandsHigh[q] + w), RowLoad512(c.add[q] + w),
          RowLoad512(c.magic[q] + w), RowLoad512(c.shift[q] + w)};
}

// 32 words s * 256 + 128 to their values.
// C: every lane's final shift is by C (1 to 7), else 0.
template <bool E, int C>
ROW_AVX512_INLINE __m512i Value(__m512i w, const LaneWords& c) {
  // (high & 0xFF00) | add: h is below 256, or the band is always 0.
  const __m512i top = _mm512_set1_epi16(static_cast<short>(0xFF00));
  __m512i n = _mm512_ternarylogic_epi32(_mm512_mulhi_epu16(w, c.bands), top, c.add, 0xEA);
  __m512i t = _mm512_mulhi_epu16(n, c.magic);
  // The exact division's correction step; the short division goes without.
  __m512i x = E ? _mm512_add_epi16(t, _mm512_srli_epi16(_mm512_sub_epi16(n, t), 1)) : t;
  return C ? _mm512_srli_epi16(x, C) : _mm512_mulhi_epu16(x, c.shift);
}

template <bool E, int C>
ROW_AVX512_INLINE __m512i Map(__m512i x, const LaneWords& low, const LaneWords& high) {
  const __m512i half = _mm512_set1_epi8(static_cast<char>(0x80));
  return _mm512_packus_epi16(Value<E, C>(_mm512_unpacklo_epi8(half, x), low),
                             Value<E, C>(_mm512_unpackhi_epi8(half, x), high));
}

// Vector q of a block. One phase's constants are read once and kept; three phases' do
// not fit the registers, and copying them out at every row costs more than reading them
// from the plan (aligned, in cache) as each vector needs them.
template <int P, bool E, int C>
ROW_AVX512_INLINE __m512i MapPhase(const RowLevels& c, const LaneWords& low, const LaneWords& high,
                                   __m512i x, int q) {
  return P == 1 ? Map<E, C>(x, low, high) : Map<E, C>(x, Load(c, q, 0), Load(c, q, 32));
}

template <int P, bool E, int C>
ROW_AVX512 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                           uint32_t bytes) {
  const RowLevels& c = kernel->lane.levels;
  const LaneWords low = Load(c, 0, 0), high = Load(c, 0, 32);
  const uint32_t block = 64 * P;
  uint32_t i = P == 1 ? RowAlignedHead(destination, bytes, kernel->period) : 0;
  if (i) {
    const __mmask64 head = RowLoadMask(&kRowFirstBytes.of[i]);
    _mm512_mask_storeu_epi8(
        destination, head,
        MapPhase<P, E, C>(c, low, high, _mm512_maskz_loadu_epi8(head, source), 0));
  }
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q)
      _mm_prefetch(reinterpret_cast<const char*>(source + i + 64 * q) + ROW_PREFETCH_AHEAD,
                   _MM_HINT_T0);
    for (int q = 0; q < P; ++q)
      _mm512_storeu_si512(destination + i + 64 * q,
                          MapPhase<P, E, C>(c, low, high, RowLoad512(source + i + 64 * q), q));
  }
  // The rest starts a block: whole vectors, then the last bytes masked.
  int q = 0;
  for (; i + 64 <= bytes; ++q, i += 64)
    _mm512_storeu_si512(destination + i,
                        MapPhase<P, E, C>(c, low, high, RowLoad512(source + i), q));
  if (i < bytes) {
    const __mmask64 rest = RowLoadMask(&kRowFirstBytes.of[bytes - i]);
    _mm512_mask_storeu_epi8(
        destination + i, rest,
        MapPhase<P, E, C>(c, low, high, _mm512_maskz_loadu_epi8(rest, source + i), q));
  }
  return bytes;
}

// The loop for P phases, exact division E and shift C (tone/rowkernel_levels.h).
template <int P, bool E, int C>
struct Loop {
  static constexpr RowKernelBlocks blocks = &Blocks<P, E, C>;
};

}  // namespace

RowKernelBlocks RowLevelsAvx512(const RowKernel* kernel) { return RowLevelsLoop<Loop>(kernel); }
