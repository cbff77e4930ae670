// tone/rowkernel_cpu.cpp
// What the processor offers the row kernel forms. cpuid says what the processor has; the
// wider registers are used only when the system saves them on a thread switch (OSXSAVE,
// then XGETBV's XCR0: SSE and AVX state for 32-byte vectors, opmask and the upper ZMM
// state as well for 64-byte ones). A processor without cpuid, or without SSE2, gets the
// portable form only. The environment variable POSTER_SIMD can only take instruction
// sets away (for tests, benchmarks and a misbehaving machine). The answer is kept for
// the process: under a hypervisor cpuid traps and costs microseconds, a noticeable part
// of a small run's set-up.
#include <cpuid.h>
#include <windows.h>

#include "tone/rowkernel.h"

namespace {

enum : uint32_t { FEATURES_ASKED = 0x80000000u };
uint32_t processorFeatures;  // ROWKERNEL_* | FEATURES_ASKED once asked
uint32_t allowedFeatures;    // the same, capped by POSTER_SIMD

enum : uint32_t {
  XCR0_SSE = 1u << 1,
  XCR0_AVX = 1u << 2,
  XCR0_OPMASK = 1u << 5,
  XCR0_ZMM_HIGH256 = 1u << 6,
  XCR0_HIGH16_ZMM = 1u << 7
};

// XCR0, the register state the system saves; only when OSXSAVE says XGETBV may run.
uint32_t SavedState() {
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

uint32_t AskProcessor() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid first checks that the instruction exists and leaf 1 is there.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  if (!(edx & bit_SSE2)) return 0;
  uint32_t features = ROWKERNEL_SSE2;
  if (ecx & bit_SSSE3) features |= ROWKERNEL_SSSE3;
  if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX)) return features;
  const uint32_t state = SavedState();
  if ((state & (XCR0_SSE | XCR0_AVX)) != (XCR0_SSE | XCR0_AVX)) return features;
  const uint32_t wide = XCR0_OPMASK | XCR0_ZMM_HIGH256 | XCR0_HIGH16_ZMM;
  const bool zmm = (state & wide) == wide;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
  if (ebx & bit_AVX2) features |= ROWKERNEL_AVX2;
  if (zmm && (ebx & bit_AVX512F) && (ebx & bit_AVX512BW)) {
    features |= ROWKERNEL_AVX512BW;
    if (ecx & bit_AVX512VBMI) features |= ROWKERNEL_AVX512VBMI;
  }
  return features;
}

// Lower-case ASCII compare of a value with a name.
bool Is(const char* value, const char* name) {
  for (; *value && *name; ++value, ++name) {
    char c = *value >= 'A' && *value <= 'Z' ? (char)(*value - 'A' + 'a') : *value;
    if (c != *name) return false;
  }
  return *value == *name;
}

// The instruction sets POSTER_SIMD leaves; all when it is unset or names none of them.
uint32_t Cap() {
  char value[16];
  DWORD length = GetEnvironmentVariableA("POSTER_SIMD", value, sizeof value);
  if (length == 0 || length >= sizeof value) return ROWKERNEL_ALL;
  struct Level {
    const char* name;
    uint32_t features;
  };
  static const Level kLevels[] = {
      {"none", 0},
      {"sse2", ROWKERNEL_SSE2},
      {"ssse3", ROWKERNEL_SSE2 | ROWKERNEL_SSSE3},
      {"avx2", ROWKERNEL_SSE2 | ROWKERNEL_SSSE3 | ROWKERNEL_AVX2},
      {"avx512", ROWKERNEL_ALL}};
  for (const Level& level : kLevels)
    if (Is(value, level.name)) return level.features;
  return ROWKERNEL_ALL;
}

}  // namespace

uint32_t RowKernelProcessorFeatures() {
  if (!(processorFeatures & FEATURES_ASKED)) processorFeatures = AskProcessor() | FEATURES_ASKED;
  return processorFeatures & ~FEATURES_ASKED;
}

uint32_t RowKernelFeatures() {
  if (!(allowedFeatures & FEATURES_ASKED))
    allowedFeatures = (RowKernelProcessorFeatures() & Cap()) | FEATURES_ASKED;
  return allowedFeatures & ~FEATURES_ASKED;
}
