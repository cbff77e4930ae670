// tone/rowkernel_bands_avx2.cpp
// The band form on 32-byte vectors (AVX2): the band by a 16-bit multiply or a shift as
// in tone/rowkernel_bands_ssse3.cpp, its value by byte shuffles of up to four 16-entry
// tables, which a 32-byte shuffle does in each 16-byte half with the table copied to
// both.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_bands.h"
#include "tone/rowkernel_target.h"

namespace {

// P vectors per block; T shuffle tables; O: lanes have their own offsets; S: bands by
// shift.
template <int P, int T, bool O, bool S>
ROW_AVX2 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  const RowBands& c = kernel->lane.bands;
  __m256i lowMultiplier[P], highMultiplier[P], offset[P], values[T];
  for (int q = 0; q < P; ++q) {
    lowMultiplier[q] = RowLoad256(c.multiplier[q]);
    highMultiplier[q] = RowLoad256(c.multiplier[q] + 16);
    offset[q] = RowLoad256(c.offset[q]);
  }
  for (int t = 0; t < T; ++t)
    values[t] = _mm256_broadcastsi128_si256(
        RowLoad128(c.values + 16 * t));
  const __m256i half = _mm256_set1_epi8(static_cast<char>(0x80));
  // Saturating add of 0x70 keeps 0..15 in the shuffle's range and pushes every other
  // index to a set top bit, which the shuffle turns into 0.
  const __m256i select = _mm256_set1_epi8(0x70);
  const __m128i shift = _mm_cvtsi32_si128(kernel->bandShift);
  const __m256i mask = _mm256_set1_epi8(static_cast<char>(0xFF >> kernel->bandShift));
  const uint32_t block = 32 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      __m256i x = RowLoad256(source + i + 32 * q);
      __m256i band;
      if (S) {
        // Bits shifted in from the neighbouring byte are masked off.
        band = _mm256_and_si256(_mm256_srl_epi16(x, shift), mask);
      } else {
        // Words s * 256 + 128, times the band count, high half: the band.
        __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(half, x), lowMultiplier[q]);
        __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(half, x), highMultiplier[q]);
        band = _mm256_packus_epi16(low, high);
      }
      if (O) band = _mm256_add_epi8(band, offset[q]);
      __m256i value;
      if (T == 1) {
        value = _mm256_shuffle_epi8(values[0], band);
      } else {
        value = _mm256_shuffle_epi8(values[0], _mm256_adds_epu8(band, select));
        for (int t = 1; t < T; ++t) {
          __m256i index = _mm256_sub_epi8(band, _mm256_set1_epi8(static_cast<char>(16 * t)));
          value = _mm256_or_si256(value,
                                  _mm256_shuffle_epi8(values[t], _mm256_adds_epu8(index, select)));
        }
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32 * q), value);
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

RowKernelBlocks RowBandsAvx2(const RowKernel* kernel) { return RowBandsLoop<Loop>(kernel); }
