// tests/tone/effect_memory_test.cpp
// The memory of an effect run, seen through the module's global-memory imports: one
// block per run whatever the row count, released after a full run and after a stop;
// when the block cannot be made the run does nothing at all.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "tests/support/effect_frames.h"
#include "tests/support/case_name.h"
#include "tests/support/global_calls.h"
#include "tests/support/poster_module.h"

namespace {

struct MemoryCase {
  const char* name;
  bool failAlloc, failLock;
  int stopAt;
  int result;
  int allocations;  // GlobalAlloc calls of the run
  int reports;
  int rowsWritten;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class RunMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(RunMemory, OneBlockPerRunAlwaysReleased) {
  const MemoryCase& c = GetParam();
  LoggedFrame source(6, 5, FX_TYPE_RGB), destination(6, 5, FX_TYPE_RGB);
  source.Fill(100);
  destination.Fill(0xEE);
  FxEffectContext context = MakeEffectContext(&source, &destination, FX_TYPE_RGB, 0, 0, 5, 4);
  ASSERT_EQ(Poster().beginEffect(&context, "1 8 8 8 8"), 1);
  const FxEffectContext before = context;
  ResetProgress(c.stopAt);
  {
    GlobalCallLog log(Poster().module);
    ASSERT_TRUE(log.installed());
    log.failAlloc = c.failAlloc;
    log.failLock = c.failLock;

    EXPECT_EQ(Poster().applyEffect(&context), c.result);

    EXPECT_EQ((int)log.Of('A').size(), c.allocations);
    EXPECT_EQ(log.Live(), 0) << "the run's block was not released";
  }
  EXPECT_EQ(memcmp(&before, &context, sizeof context), 0) << "the record changed";
  EXPECT_EQ((int)ProgressCalls().size(), c.reports);
  if (c.reports == 0) {
    EXPECT_TRUE(source.calls.empty());
    EXPECT_TRUE(destination.calls.empty());
  }
  for (int y = 0; y < 5; ++y) {
    const uint8_t want = y < c.rowsWritten ? 110 : 0xEE;
    EXPECT_EQ(destination.RowCopy(y), std::vector<uint8_t>(18, want)) << "row " << y;
  }
  EXPECT_EQ(Poster().endEffect(&context), 1);
}

const MemoryCase kMemoryCases[] = {
    {"FullRun", false, false, -1, 1, 1, 5, 5},
    {"StoppedAtThirdRow", false, false, 2, 0, 1, 3, 2},
    {"StoppedAtFirstReport", false, false, 0, 0, 1, 1, 0},
    {"BlockNotAllocated", true, false, -1, 0, 1, 0, 0},
    {"BlockNotLocked", false, true, -1, 0, 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Effect, RunMemory, ::testing::ValuesIn(kMemoryCases),
                         CaseName<MemoryCase>);

}  // namespace
