// tone/rowkernel_lookup_avx512.cpp
// The lookup form on 64-byte vectors (AVX-512 VBMI) for any tables: a two-register byte
// permute looks up 128 entries, so two of them and a blend on each input's top bit map
// 64 bytes through a 256-entry table. With a table per byte position (period 3 or 4)
// each vector is looked up in every table and the results blended by the position of
// each byte: the pattern repeats every 3 x 64 bytes for a period of 3 and every 64 for
// 4. The end of a row is done with masked loads and stores, so the whole row is mapped
// here, in place as well.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_masks.h"
#include "tone/rowkernel_target.h"

namespace {

// A whole vector of the loop: past the caches when the kernel streams and the
// destination is on a 64-byte boundary (RowAlignedHead), else as usual.
ROW_VBMI_INLINE void Store(uint8_t* p, __m512i value, bool stream) {
  if (stream)
    _mm512_stream_si512(reinterpret_cast<__m512i*>(p), value);
  else
    _mm512_storeu_si512(p, value);
}

// Whether the loop from destination + i streams: rows past the caches, aligned there.
ROW_VBMI_INLINE bool Streams(const RowKernel* kernel, const uint8_t* destination, uint32_t i) {
  return kernel->stream && !((uintptr_t)(destination + i) & 63u);
}

// 64 inputs through one table, whose four 64-byte quarters are a, b, c and e.
ROW_VBMI_INLINE __m512i LookUp(__m512i x, __m512i a, __m512i b, __m512i c, __m512i e) {
  const __mmask64 high = _mm512_movepi8_mask(x);
  return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(a, x, b),
                                _mm512_permutex2var_epi8(c, x, e));
}

ROW_VBMI_INLINE __m512i LookUp(__m512i x, const uint8_t* table) {
  return LookUp(x, RowLoad512(table), RowLoad512(table + 64), RowLoad512(table + 128),
                RowLoad512(table + 192));
}

// Vector q of a block through the T tables of the period.
template <int T>
ROW_VBMI_INLINE __m512i Phase(const RowKernel* kernel, __m512i x, int q) {
  __m512i value = LookUp(x, kernel->tables[0]);
  for (int t = 1; t < T; ++t)
    value = _mm512_mask_blend_epi8(RowLoadMask(&kernel->lane.lookup.phase[q][t]), value,
                                   LookUp(x, kernel->tables[t]));
  return value;
}

ROW_VBMI uint32_t OneTable(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                           uint32_t bytes) {
  const uint8_t* table = kernel->tables[0];
  const __m512i a = RowLoad512(table), b = RowLoad512(table + 64), c = RowLoad512(table + 128),
                e = RowLoad512(table + 192);
  uint32_t i = RowAlignedHead(destination, bytes, 1);
  if (i) {
    const __mmask64 head = RowLoadMask(&kRowFirstBytes.of[i]);
    _mm512_mask_storeu_epi8(destination, head,
                            LookUp(_mm512_maskz_loadu_epi8(head, source), a, b, c, e));
  }
  const bool stream = Streams(kernel, destination, i);
  for (; i + 64 <= bytes; i += 64)
    Store(destination + i, LookUp(RowLoad512(source + i), a, b, c, e), stream);
  if (i < bytes) {
    const __mmask64 rest = RowLoadMask(&kRowFirstBytes.of[bytes - i]);
    _mm512_mask_storeu_epi8(destination + i, rest,
                            LookUp(_mm512_maskz_loadu_epi8(rest, source + i), a, b, c, e));
  }
  if (stream) _mm_sfence();
  return bytes;
}

// P vectors per block, T tables.
template <int P, int T>
ROW_VBMI uint32_t Tables(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  const uint32_t block = 64 * P;
  uint32_t i = P == 1 ? RowAlignedHead(destination, bytes, T) : 0;
  if (i) {
    const __mmask64 head = RowLoadMask(&kRowFirstBytes.of[i]);
    _mm512_mask_storeu_epi8(destination, head,
                            Phase<T>(kernel, _mm512_maskz_loadu_epi8(head, source), 0));
  }
  const bool stream = Streams(kernel, destination, i);
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q)
      _mm_prefetch(reinterpret_cast<const char*>(source + i + 64 * q) + ROW_PREFETCH_AHEAD,
                   _MM_HINT_T0);
    for (int q = 0; q < P; ++q)
      Store(destination + i + 64 * q, Phase<T>(kernel, RowLoad512(source + i + 64 * q), q), stream);
  }
  // The rest starts a block: whole vectors, then the last bytes masked.
  int q = 0;
  for (; i + 64 <= bytes; ++q, i += 64)
    _mm512_storeu_si512(destination + i, Phase<T>(kernel, RowLoad512(source + i), q));
  if (i < bytes) {
    const __mmask64 rest = RowLoadMask(&kRowFirstBytes.of[bytes - i]);
    _mm512_mask_storeu_epi8(destination + i, rest,
                            Phase<T>(kernel, _mm512_maskz_loadu_epi8(rest, source + i), q));
  }
  if (stream) _mm_sfence();
  return bytes;
}

}  // namespace

RowKernelBlocks RowLookupAvx512(const RowKernel* kernel) {
  switch (kernel->period) {
    case 1:
      return &OneTable;
    case 3:
      return &Tables<3, 3>;
    case 4:
      return &Tables<1, 4>;
    default:
      return nullptr;
  }
}
