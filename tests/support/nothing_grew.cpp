// tests/support/nothing_grew.cpp
#include "tests/support/nothing_grew.h"

#include <string>

namespace {

// Each limit passed adds its own part to over, parted by "; ", so one failure names them all and
// an empty string means success.
void Check(bool within, const char* what, long long grew, long long limit, std::string* over) {
  if (within) return;
  *over += std::string(over->empty() ? "" : "; ") + what + " grew by " + std::to_string(grew) +
           " (at most " + std::to_string(limit) + ")";
}

}  // namespace

::testing::AssertionResult NothingGrew(const ProcessCounts& growth, CommittedMemory committed) {
  // The limits themselves still pass: 16 more blocks are accepted and 17 are not.
  const long long kHeapBlocks = 16, kHeapBytes = 16 * 1024, kCommitted = 1 << 20;
  std::string over;
  // GDI objects and windows are compared for equality, so a count that fell is reported as well.
  // The limits further down only bound growth, and a negative value passes them.
  Check(growth.gdiObjects == 0, "GDI objects", growth.gdiObjects, 0, &over);
  Check(growth.windows == 0, "windows", growth.windows, 0, &over);
  Check(growth.heapBlocks <= kHeapBlocks, "heap blocks", growth.heapBlocks, kHeapBlocks, &over);
  Check(growth.heapBytes <= kHeapBytes, "heap bytes", growth.heapBytes, kHeapBytes, &over);
  if (committed == CommittedMemory::Checked) {
    Check(growth.pagefileBytes <= kCommitted, "pagefile bytes", growth.pagefileBytes, kCommitted,
          &over);
    Check(growth.committedBytes <= kCommitted, "committed bytes", growth.committedBytes,
          kCommitted, &over);
  }
  if (over.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << over << " [" << Describe(growth) << "]";
}
