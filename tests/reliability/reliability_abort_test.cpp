// tests/reliability/reliability_abort_test.cpp
// A host that stops a run at any row: on a 10-row image, a stop at the report of row k
// leaves rows 0 to k-1 written and the others untouched, fetches no row from k on,
// gives privateData back, and the same record then runs again in full. A host that
// runs another effect from inside its progress callback gets both runs right.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/effect_frames.h"
#include "tests/support/poster_module.h"

namespace {

const int kRows = 10, kWidth = 5;
const uint8_t kUntouched = 0xEE;

// Level count 2 on every channel: below 128 gives 0, the rest 255.
uint8_t Two(uint8_t value) { return value < 128 ? 0 : 255; }

std::vector<uint8_t> Expected(LoggedFrame& source, int y) {
  std::vector<uint8_t> row = source.RowCopy(y);
  for (uint8_t& byte : row) byte = Two(byte);
  return row;
}

class StopAtRow : public ::testing::TestWithParam<int> {};

TEST_P(StopAtRow, LeavesEarlierRowsWrittenAndRunsAgain) {
  const int stop = GetParam();  // kRows: never
  LoggedFrame source(kWidth, kRows, FX_TYPE_RGB), destination(kWidth, kRows, FX_TYPE_RGB);
  source.FillPattern();
  destination.Fill(kUntouched);
  FxEffectContext context =
      MakeEffectContext(&source, &destination, FX_TYPE_RGB, 0, 0, kWidth - 1, kRows - 1);
  ASSERT_EQ(Poster().beginEffect(&context, "1 2 2 2 2"), 1);
  void* const block = context.privateData;

  ResetProgress(stop < kRows ? stop : -1);
  EXPECT_EQ(Poster().applyEffect(&context), stop < kRows ? 0 : 1);
  EXPECT_EQ(context.privateData, block) << "privateData was not given back";
  EXPECT_EQ(static_cast<int>(ProgressCalls().size()), stop < kRows ? stop + 1 : kRows);
  for (int y : source.RowsFetched(0)) EXPECT_LT(y, stop) << "a row at or after the stop was read";
  for (int y : destination.RowsFetched(1)) EXPECT_LT(y, stop) << "a row at or after the stop was fetched";
  for (int y = 0; y < kRows; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    if (y < stop)
      EXPECT_EQ(destination.RowCopy(y), Expected(source, y));
    else
      EXPECT_EQ(destination.RowCopy(y), std::vector<uint8_t>(destination.RowBytes(), kUntouched));
  }

  // The same record again, to the end.
  ResetProgress();
  EXPECT_EQ(Poster().applyEffect(&context), 1);
  EXPECT_EQ(context.privateData, block);
  EXPECT_EQ(static_cast<int>(ProgressCalls().size()), kRows);
  for (int y = 0; y < kRows; ++y) EXPECT_EQ(destination.RowCopy(y), Expected(source, y)) << "row " << y;
  EXPECT_EQ(Poster().endEffect(&context), 1);
  EXPECT_EQ(context.privateData, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, StopAtRow, ::testing::Range(0, kRows + 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return p.param < kRows ? "Row" + std::to_string(p.param)
                                                  : std::string("Never");
                         });

// The inner run, made from inside the outer run's progress callback.
struct Nested {
  LoggedFrame* source;
  LoggedFrame* destination;
  int atReport;
  int reports;
  int begun, applied, ended;
  void* privateAfter;
};
Nested* nested = nullptr;

int FX NestingProgress(int, int, int) {
  if (nested->reports++ != nested->atReport) return 0;
  FxEffectContext inner = MakeEffectContext(nested->source, nested->destination, FX_TYPE_GREY0, 0,
                                            0, kWidth - 1, kRows - 1);
  inner.progressProc = nullptr;  // a host without a callback: the run never stops
  nested->begun = Poster().beginEffect(&inner, "1 256 256 256 256");
  nested->applied = Poster().applyEffect(&inner);
  nested->ended = Poster().endEffect(&inner);
  nested->privateAfter = inner.privateData;
  return 0;
}

TEST(ReEntry, AnEffectRunFromTheProgressCallbackLeavesBothRunsRight) {
  LoggedFrame source(kWidth, kRows, FX_TYPE_RGB), destination(kWidth, kRows, FX_TYPE_RGB);
  LoggedFrame innerSource(kWidth, kRows, FX_TYPE_GREY0), innerDestination(kWidth, kRows, FX_TYPE_GREY0);
  source.FillPattern();
  destination.Fill(kUntouched);
  innerSource.FillPattern();
  innerDestination.Fill(kUntouched);
  Nested state = {&innerSource, &innerDestination, 4, 0, -1, -1, -1, nullptr};
  nested = &state;
  FxEffectContext outer =
      MakeEffectContext(&source, &destination, FX_TYPE_RGB, 0, 0, kWidth - 1, kRows - 1);
  outer.progressProc = NestingProgress;
  ASSERT_EQ(Poster().beginEffect(&outer, "1 2 2 2 2"), 1);
  void* const block = outer.privateData;

  EXPECT_EQ(Poster().applyEffect(&outer), 1);
  nested = nullptr;
  EXPECT_EQ(outer.privateData, block);
  EXPECT_EQ(state.reports, kRows);
  EXPECT_EQ(state.begun, 1);
  EXPECT_EQ(state.applied, 1);
  EXPECT_EQ(state.ended, 1);
  EXPECT_EQ(state.privateAfter, nullptr);
  for (int y = 0; y < kRows; ++y) {
    EXPECT_EQ(destination.RowCopy(y), Expected(source, y)) << "outer row " << y;
    EXPECT_EQ(innerDestination.RowCopy(y), innerSource.RowCopy(y)) << "inner row " << y;
  }
  EXPECT_EQ(Poster().endEffect(&outer), 1);
}

}  // namespace
