// tone/rowkernel_steps_sse2.cpp
// The step form on 16-byte vectors (SSE2): a table with few value changes is its first
// value plus, for every change at input t, the change's increment when s >= t. Sums
// wrap in bytes, so any table of up to ROWKERNEL_MAX_STEPS changes comes out exact.
#include "tone/rowkernel.h"
#include "tone/rowkernel_loops.h"
#include "tone/rowkernel_steps.h"
#include "tone/rowkernel_target.h"

namespace {

template <int P, int K>
ROW_SSE2 uint32_t Blocks(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                         uint32_t bytes) {
  const RowSteps& c = kernel->lane.steps;
  __m128i base[P];
  __m128i threshold[P][K > 0 ? K : 1];
  __m128i delta[P][K > 0 ? K : 1];
  for (int q = 0; q < P; ++q) {
    base[q] = RowLoad128(c.base[q]);
    for (int k = 0; k < K; ++k) {
      threshold[q][k] = RowLoad128(c.threshold[q][k]);
      delta[q][k] = RowLoad128(c.delta[q][k]);
    }
  }
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  const uint32_t block = 16 * P;
  uint32_t i = 0;
  for (; i + block <= bytes; i += block) {
    for (int q = 0; q < P; ++q) {
      // Signed compare on biased bytes is the unsigned s >= t.
      __m128i x = _mm_xor_si128(RowLoad128(source + i + 16 * q), bias);
      __m128i value = base[q];
      for (int k = 0; k < K; ++k)
        value = _mm_add_epi8(value, _mm_and_si128(_mm_cmpgt_epi8(x, threshold[q][k]), delta[q][k]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16 * q), value);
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

RowKernelBlocks RowStepsSse2(const RowKernel* kernel) { return RowStepsLoop<Loop>(kernel); }
