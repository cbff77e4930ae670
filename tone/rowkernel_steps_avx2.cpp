// tone/rowkernel_steps_avx2.cpp
// The step form on 32-byte vectors (AVX2): a table with few value changes is its first
// value plus, for every change at input t, the change's increment when s >= t (see
// tone/rowkernel_steps_sse2.cpp).
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_steps.h"
#include "tone/rowkernel_target.h"

namespace {

template <int P, int K>
ROW_AVX2 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  const RowSteps& c = kernel->lane.steps;
  __m256i base[P];
  __m256i threshold[P][K > 0 ? K : 1];
  __m256i delta[P][K > 0 ? K : 1];
  for (int q = 0; q < P; ++q) {
    base[q] = RowLoad256(c.base[q]);
    for (int k = 0; k < K; ++k) {
      threshold[q][k] = RowLoad256(c.threshold[q][k]);
      delta[q][k] = RowLoad256(c.delta[q][k]);
    }
  }
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const uint32_t block = 32 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      // Signed compare on biased bytes is the unsigned s >= t.
      __m256i x = _mm256_xor_si256(RowLoad256(source + i + 32 * q), bias);
      __m256i value = base[q];
      for (int k = 0; k < K; ++k)
        value = _mm256_add_epi8(
            value, _mm256_and_si256(_mm256_cmpgt_epi8(x, threshold[q][k]), delta[q][k]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32 * q), value);
    }
  }
  return i;
}

// The loop for P phases and K steps (tone/rowkernel_steps.h).
template <int P, int K>
struct Loop {
  static constexpr RowKernelBlocks blocks = &Blocks<P, K>;
};

}  // namespace

RowKernelBlocks RowStepsAvx2(const RowKernel* kernel) { return RowStepsLoop<Loop>(kernel); }
