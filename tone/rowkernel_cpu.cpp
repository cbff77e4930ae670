// tone/rowkernel_cpu.cpp
// What the processor offers the row forms, as cpuid reports it. A processor without
// cpuid, or without SSE2, gets the portable form only. The answer is kept for the
// process: under a hypervisor cpuid traps and costs microseconds, a noticeable part of
// a small run's set-up.
#include <cpuid.h>

#include "tone/rowkernel.h"

namespace {

uint32_t askedFeatures;  // ROWKERNEL_* | FEATURES_ASKED once asked
enum : uint32_t { FEATURES_ASKED = 0x80000000u };

uint32_t AskProcessor() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid first checks that the instruction exists and leaf 1 is there.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  uint32_t features = 0;
  if (edx & bit_SSE2) {
    features |= ROWKERNEL_SSE2;
    if (ecx & bit_SSSE3) features |= ROWKERNEL_SSSE3;
  }
  return features;
}

}  // namespace

uint32_t RowKernelFeatures() {
  if (!(askedFeatures & FEATURES_ASKED)) askedFeatures = AskProcessor() | FEATURES_ASKED;
  return askedFeatures & ~FEATURES_ASKED;
}
