// tone/rowkernel_bands_avx512.cpp
// The band form on 64-byte vectors (AVX-512 VBMI): the band by a 16-bit multiply or a
// shift as in tone/rowkernel_bands_ssse3.cpp, its value by one byte permute of up to 64
// band values, or a two-register permute of up to 128. The end of a row is done with
// masked loads and stores, so the whole row is mapped here, in place as well.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_masks.h"
#include "tone/rowkernel_target.h"

namespace {

struct Lanes {
  __m512i lowMultiplier, highMultiplier, offset;
};

// W: more than 64 values (two registers); O: lanes have their own offsets; S: bands by
// shift.
template <bool W, bool O, bool S>
ROW_VBMI_INLINE __m512i Map(__m512i x, const Lanes& c, __m512i values, __m512i more,
                            __m128i shift, __m512i mask) {
  __m512i band;
  if (S) {
    // Bits shifted in from the neighbouring byte are masked off.
    band = _mm512_and_si512(_mm512_srl_epi16(x, shift), mask);
  } else {
    // Words s * 256 + 128, times the band count, high half: the band.
    const __m512i half = _mm512_set1_epi8(static_cast<char>(0x80));
    __m512i low = _mm512_mulhi_epu16(_mm512_unpacklo_epi8(half, x), c.lowMultiplier);
    __m512i high = _mm512_mulhi_epu16(_mm512_unpackhi_epi8(half, x), c.highMultiplier);
    band = _mm512_packus_epi16(low, high);
  }
  if (O) band = _mm512_add_epi8(band, c.offset);
  // (The masked permute with every lane selected is the plain one; GCC's header for the
  // plain one reads an undefined vector, which its own warning then flags.)
  return W ? _mm512_permutex2var_epi8(values, band, more)
           : _mm512_maskz_permutexvar_epi8(~(__mmask64)0, band, values);
}

template <int P, bool W, bool O, bool S>
ROW_VBMI uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  const RowBands& c = kernel->lane.bands;
  Lanes lanes[P];
  for (int q = 0; q < P; ++q)
    lanes[q] = {RowLoad512(c.multiplier[q]), RowLoad512(c.multiplier[q] + 32),
                RowLoad512(c.offset[q])};
  const __m512i values = RowLoad512(c.values);
  const __m512i more = RowLoad512(c.values + 64);
  const __m128i shift = _mm_cvtsi32_si128(kernel->bandShift);
  const __m512i mask = _mm512_set1_epi8(static_cast<char>(0xFF >> kernel->bandShift));
  const uint32_t block = 64 * P;
  uint32_t i = P == 1 ? RowAlignedHead(destination, bytes, kernel->period) : 0;
  if (i) {
    const __mmask64 head = RowLoadMask(&kRowFirstBytes.of[i]);
    _mm512_mask_storeu_epi8(destination, head,
                            Map<W, O, S>(_mm512_maskz_loadu_epi8(head, source), lanes[0], values,
                                         more, shift, mask));
  }
  for (; i + block <= bytes; i += block)
    for (int q = 0; q < P; ++q)
      _mm512_storeu_si512(destination + i + 64 * q,
                          Map<W, O, S>(RowLoad512(source + i + 64 * q), lanes[q], values,
                                       more, shift, mask));
  // The rest starts a block: whole vectors, then the last bytes masked.
  int q = 0;
  for (; i + 64 <= bytes; ++q, i += 64)
    _mm512_storeu_si512(destination + i, Map<W, O, S>(RowLoad512(source + i), lanes[q],
                                                       values, more, shift, mask));
  if (i < bytes) {
    const __mmask64 rest = RowLoadMask(&kRowFirstBytes.of[bytes - i]);
    _mm512_mask_storeu_epi8(destination + i, rest,
                            Map<W, O, S>(_mm512_maskz_loadu_epi8(rest, source + i), lanes[q],
                                         values, more, shift, mask));
  }
  return bytes;
}

#define ROW_BANDS_PERIODS(W, S) \
  { &Blocks<1, W, false, S>, &Blocks<3, W, true, S>, &Blocks<1, W, true, S> }
// By two registers of values, then band by shift, then period 1, 3 and 4.
const RowKernelBlocks kBlocks[2][2][3] = {
    {ROW_BANDS_PERIODS(false, false), ROW_BANDS_PERIODS(false, true)},
    {ROW_BANDS_PERIODS(true, false), ROW_BANDS_PERIODS(true, true)}};
#undef ROW_BANDS_PERIODS

}  // namespace

RowKernelBlocks RowBandsAvx512(const RowKernel* kernel) {
  if (kernel->count < 1 || kernel->count > ROWKERNEL_MAX_BAND_VALUES) return nullptr;
  const int row = kernel->period == 1 ? 0 : kernel->period == 3 ? 1 : 2;
  return kBlocks[kernel->count > 64][kernel->bandShift != 0][row];
}
