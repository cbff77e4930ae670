// tests/support/address_space.h
// Real memory exhaustion of this 32-bit process: address space reserved and committed
// in shrinking chunks down to the allocation granularity, then the global heap drained
// by fixed blocks of shrinking sizes until GlobalAlloc fails for a single byte. The
// bookkeeping is static, so taking and giving back allocates nothing. While the
// memory is held, no C runtime allocation can succeed: callers record results in plain
// variables and check them after Release().
#ifndef POSTER_TESTS_ADDRESS_SPACE_H
#define POSTER_TESTS_ADDRESS_SPACE_H

#include <windows.h>

struct ExhaustionReport {
  long regions;           // address-space chunks held
  long long regionBytes;  // their size
  long globalBlocks;      // global blocks held
  long long globalBytes;
};

// Takes everything; the report says how much.
ExhaustionReport ExhaustMemory();
// Gives it all back.
void ReleaseMemory();
// True when neither a 16-byte movable nor a 1-byte fixed global block can be had now.
bool GlobalAllocFails();

#endif
