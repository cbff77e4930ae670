// tests/support/address_space.cpp
#include "tests/support/address_space.h"

namespace {

// 2 GB at 64 KB granularity is at most 32768 chunks; the heap drain stops at the cap.
const long kMaxRegions = 40000;
const long kMaxGlobals = 400000;
void* regions[kMaxRegions];
long regionCount = 0;
HGLOBAL globals[kMaxGlobals];
long globalCount = 0;

}  // namespace

ExhaustionReport ExhaustMemory() {
  ExhaustionReport report = {};
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // Below the allocation granularity a reservation still takes a whole granule, and
  // wine's own bookkeeping needs the last few pages: stop at the granule.
  for (SIZE_T size = SIZE_T(256) << 20; size >= info.dwAllocationGranularity; size /= 2) {
    while (regionCount < kMaxRegions) {
      void* chunk = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      if (!chunk) break;
      regions[regionCount++] = chunk;
      report.regionBytes += size;
    }
  }
  for (SIZE_T size = SIZE_T(1) << 20; size >= 1; size /= 2) {
    while (globalCount < kMaxGlobals) {
      HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
      if (!block) break;
      globals[globalCount++] = block;
      report.globalBytes += size;
    }
  }
  report.regions = regionCount;
  report.globalBlocks = globalCount;
  return report;
}

void ReleaseMemory() {
  while (globalCount > 0) GlobalFree(globals[--globalCount]);
  while (regionCount > 0) VirtualFree(regions[--regionCount], 0, MEM_RELEASE);
}

bool GlobalAllocFails() {
  HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 16);
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 1);
  bool fails = !movable && !fixed;
  if (movable) GlobalFree(movable);
  if (fixed) GlobalFree(fixed);
  return fails;
}
