// tone/rowkernel_bands_ssse3.cpp
// The band form on 16-byte vectors (SSSE3) for tables cut into evenly spaced bands, as
// posterisation cuts them: input s lies in band ((s * 256 + 128) * n) >> 16 of a table
// with n bands, one 16-bit multiply per byte, or s >> (8 - j) when every table has n =
// 2^j bands; the band's value comes from byte shuffles of up to four 16-entry tables.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_bands.h"
#include "tone/rowkernel_target.h"

namespace {

// P vectors per block; T shuffle tables; O: lanes have their own offsets; S: bands by
// shift.
template <int P, int T, bool O, bool S>
ROW_SSSE3 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                          uint32_t bytes) {
  const RowBands& c = kernel->lane.bands;
  __m128i lowMultiplier[P], highMultiplier[P], offset[P], values[T];
  for (int q = 0; q < P; ++q) {
    lowMultiplier[q] = RowLoad128(c.multiplier[q]);
    highMultiplier[q] = RowLoad128(c.multiplier[q] + 8);
    offset[q] = RowLoad128(c.offset[q]);
  }
  for (int t = 0; t < T; ++t) values[t] = RowLoad128(c.values + 16 * t);
  const __m128i half = _mm_set1_epi8(static_cast<char>(0x80));
  // Saturating add of 0x70 keeps 0..15 in the shuffle's range and pushes every other
  // index to a set top bit, which the shuffle turns into 0.
  const __m128i select = _mm_set1_epi8(0x70);
  const __m128i shift = _mm_cvtsi32_si128(kernel->bandShift);
  const __m128i mask = _mm_set1_epi8(static_cast<char>(0xFF >> kernel->bandShift));
  const uint32_t block = 16 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      __m128i x = RowLoad128(source + i + 16 * q);
      __m128i band;
      if (S) {
        // Bits shifted in from the neighbouring byte are masked off.
        band = _mm_and_si128(_mm_srl_epi16(x, shift), mask);
      } else {
        // Words s * 256 + 128, times the band count, high half: the band.
        __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(half, x), lowMultiplier[q]);
        __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(half, x), highMultiplier[q]);
        band = _mm_packus_epi16(low, high);
      }
      if (O) band = _mm_add_epi8(band, offset[q]);
      __m128i value;
      if (T == 1) {
        value = _mm_shuffle_epi8(values[0], band);
      } else {
        value = _mm_shuffle_epi8(values[0], _mm_adds_epu8(band, select));
        for (int t = 1; t < T; ++t) {
          __m128i index = _mm_sub_epi8(band, _mm_set1_epi8(static_cast<char>(16 * t)));
          value = _mm_or_si128(value, _mm_shuffle_epi8(values[t], _mm_adds_epu8(index, select)));
        }
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16 * q), value);
    }
  }
  return i;
}

// The loop for P vectors, T tables, offsets O and shift S (tone/rowkernel_bands.h).
template <int P, int T, bool O, bool S>
struct Loop {
  static constexpr RowKernelBlocks blocks = &Blocks<P, T, O, S>;
};

}  // namespace

RowKernelBlocks RowBandsSsse3(const RowKernel* kernel) { return RowBandsLoop<Loop>(kernel); }
