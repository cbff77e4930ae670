// tests/reliability/reliability_hostile_test.cpp
// The effect driven as a hostile host would, through the module's exports over frames
// of the stand-in frame library, every case under the fault guard: a frame library
// that answers null rows with counts that say otherwise; areas of 2^32 and 2^32 - 1
// rows whose row count wraps to 0 and -1 under a progress range; and calls on the
// running record from inside its own run (progress callback, frame library), next to a
// second effect on another record, with the host's own global blocks watched.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/effect_frames.h"
#include "tests/support/case_name.h"
#include "tests/support/fault_guard.h"
#include "tests/support/global_calls.h"
#include "tests/support/poster_module.h"
#include "tests/support/posterized.h"

namespace {

const uint8_t kUnwritten = 0xEE;

int BytesPerPixel(int dataType) { return dataType == 3 ? 3 : dataType == 4 ? 4 : 1; }

// Row y of a destination as a run with one level count for every channel leaves it:
// bytes of pixels left..right posterized from the source, the others as they were.
void ExpectRow(LoggedFrame& source, LoggedFrame& destination, int y, int bpp, int left,
               int right, int levels, bool written) {
  for (int i = 0; i < destination.RowBytes(); ++i) {
    const int pixel = i / bpp;
    const bool inArea = written && pixel >= left && pixel <= right;
    const int want = inArea ? Posterized(levels, source.Row(y)[i]) : kUnwritten;
    ASSERT_EQ(destination.Row(y)[i], want) << "row " << y << " byte " << i;
  }
}

// ---- A null row is no row ----------------------------------------------------------

const int kFrameWidth = 5, kFrameHeight = 4;
const int kLeft = 1, kRight = 4;  // an area 4 pixels wide, every row
const int kWidth = kRight - kLeft + 1;
const int kPixelCount = kFrameWidth * kFrameHeight;

struct NullRowCase {
  const char* name;
  int dataType;
  std::vector<int> sourceRows;       // rows the source answers null
  std::vector<int> destinationRows;  // rows the destination answers null
  int count;                         // what *count says with the null
};

void PrintTo(const NullRowCase& c, std::ostream* os) { *os << c.name; }

class NullRows : public ::testing::TestWithParam<NullRowCase> {};

TEST_P(NullRows, AreSkippedWhateverTheCountSays) {
  const NullRowCase& c = GetParam();
  const int bpp = BytesPerPixel(c.dataType);
  LoggedFrame source(kFrameWidth, kFrameHeight, c.dataType), destination(kFrameWidth, kFrameHeight, c.dataType);
  source.FillPattern();
  destination.Fill(kUnwritten);
  for (int y : c.sourceRows) source.get()->SetNullLine(y, c.count);
  for (int y : c.destinationRows) destination.get()->SetNullLine(y, c.count);
  FxEffectContext context =
      MakeEffectContext(&source, &destination, c.dataType, kLeft, 0, kRight, kFrameHeight - 1);
  ResetProgress();

  int result = -1;
  ASSERT_TRUE(WithoutFault([&] {
    if (Poster().beginEffect(&context, "1 4 4 4 4") != 1) return;
    result = Poster().applyEffect(&context);
    Poster().endEffect(&context);
  }));

  EXPECT_EQ(result, 1);
  const std::vector<ProgressCall>& reports = ProgressCalls();
  ASSERT_EQ(reports.size(), static_cast<size_t>(kFrameHeight));
  const std::vector<LineCall>& sourceAnswers = source.calls;
  const std::vector<LineCall>& destinationAnswers = destination.calls;
  ASSERT_EQ(sourceAnswers.size(), static_cast<size_t>(kFrameHeight)) << "source rows fetched";
  std::vector<int> wantDestinationRows;
  for (int y = 0; y < kFrameHeight; ++y) {
    EXPECT_EQ(reports[y].done, y);
    EXPECT_EQ(reports[y].total, kFrameHeight);
    ASSERT_EQ(sourceAnswers[y].y, y);
    const bool sourceNull = std::find(c.sourceRows.begin(), c.sourceRows.end(), y) != c.sourceRows.end();
    const bool destinationNull =
        std::find(c.destinationRows.begin(), c.destinationRows.end(), y) != c.destinationRows.end();
    EXPECT_EQ(sourceAnswers[y].count, sourceNull ? c.count : kFrameWidth - kLeft) << "the lie was told";
    if (!sourceNull) wantDestinationRows.push_back(y);
    SCOPED_TRACE("row " + std::to_string(y));
    ExpectRow(source, destination, y, bpp, kLeft, kRight, 4, !sourceNull && !destinationNull);
  }
  ASSERT_EQ(destinationAnswers.size(), wantDestinationRows.size()) << "destination rows fetched";
  for (size_t i = 0; i < wantDestinationRows.size(); ++i) {
    const int y = wantDestinationRows[i];
    const bool destinationNull =
        std::find(c.destinationRows.begin(), c.destinationRows.end(), y) != c.destinationRows.end();
    EXPECT_EQ(destinationAnswers[i].y, y);
    EXPECT_EQ(destinationAnswers[i].count, destinationNull ? c.count : kFrameWidth - kLeft)
        << "the lie was told";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lies, NullRows,
    ::testing::Values(
        NullRowCase{"SourceCountAtWidth", 0, {1}, {}, kWidth},
        NullRowCase{"SourceCountAtPixelCount", 3, {2}, {}, kPixelCount},
        NullRowCase{"SourceCountAtMaximum", 4, {0}, {}, INT_MAX},
        NullRowCase{"DestinationCountAtWidth", 0, {}, {1}, kWidth},
        NullRowCase{"DestinationCountAtPixelCount", 3, {}, {3}, kPixelCount},
        NullRowCase{"BothOnOneRow", 4, {2}, {2}, kWidth},
        NullRowCase{"EverySourceRow", 3, {0, 1, 2, 3}, {}, kWidth},
        NullRowCase{"EveryDestinationRow", 4, {}, {0, 1, 2, 3}, kPixelCount},
        NullRowCase{"HonestNoRow", 3, {1}, {2}, 0}),
    CaseName<NullRowCase>);

// ---- Progress scaling never traps ----------------------------------------------------
// Only areas of 2^32 rows (row count 0) and 2^32 - 1 rows (row count -1) divide by a
// count the processor traps on: by 0 at every report, and INT_MIN / -1 where the
// wrapped product is INT_MIN. The host stops after the reports listed.

struct TrapCase {
  const char* name;
  int top, bottom;
  bool withRange;
  FxProgressRange range;
  std::vector<int> done;  // the values reported, in order
  int total;              // with each of them
};

void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }

class ProgressTraps : public ::testing::TestWithParam<TrapCase> {};

TEST_P(ProgressTraps, GiveDefinedValues) {
  const TrapCase& c = GetParam();
  LoggedFrame source(4, 4, 0), destination(4, 4, 0);
  source.FillPattern();
  destination.Fill(kUnwritten);
  FxProgressRange range = c.range;
  FxEffectContext context = MakeEffectContext(&source, &destination, 0, 0, c.top, 3, c.bottom);
  if (c.withRange) context.progressRange = &range;
  ResetProgress(static_cast<int>(c.done.size()) - 1);

  int result = -1;
  ASSERT_TRUE(WithoutFault([&] {
    if (Poster().beginEffect(&context, "1 4 4 4 4") != 1) return;
    result = Poster().applyEffect(&context);
    Poster().endEffect(&context);
  }));

  EXPECT_EQ(result, 0) << "the host stopped the run";
  const std::vector<ProgressCall>& reports = ProgressCalls();
  ASSERT_EQ(reports.size(), c.done.size());
  for (size_t i = 0; i < c.done.size(); ++i) {
    EXPECT_EQ(reports[i].done, c.done[i]) << "report " << i;
    EXPECT_EQ(reports[i].total, c.total) << "report " << i;
    EXPECT_EQ(reports[i].flag, 1) << "report " << i;
  }
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < destination.RowBytes(); ++i)
      ASSERT_EQ(destination.Row(y)[i], kUnwritten) << "no row of the frame lies in the area";
}

const int kQuarter = 0x40000000;

INSTANTIATE_TEST_SUITE_P(
    WrappedRowCounts, ProgressTraps,
    ::testing::Values(
        // Row count 0: every report stays at the range's from.
        TrapCase{"ZeroCountFromZero", INT_MIN, INT_MAX, true, {0, 100, 100}, {0, 0, 0}, 100},
        TrapCase{"ZeroCountFromFifty", INT_MIN, INT_MAX, true, {50, 100, 100}, {50, 50, 50}, 100},
        TrapCase{"ZeroCountWholeRange", INT_MIN, INT_MAX, true, {INT_MIN, INT_MAX, INT_MAX},
                 {INT_MIN, INT_MIN, INT_MIN}, INT_MAX},
        TrapCase{"ZeroCountBackwards", INT_MIN, INT_MAX, true, {100, 0, 100}, {100, 100}, 100},
        // Row count -1: INT_MIN / -1 wraps to INT_MIN; the other quotients are -product.
        TrapCase{"MinusOneCountHalfSpan", INT_MIN, INT_MAX - 1, true, {0, INT_MIN, 100},
                 {0, INT_MIN, 0}, 100},
        TrapCase{"MinusOneCountFromTheOtherEnd", INT_MIN + 1, INT_MAX, true, {INT_MAX, -1, 5},
                 {INT_MAX, -1, INT_MAX}, 5},
        TrapCase{"MinusOneCountQuarterSpan", INT_MIN, INT_MAX - 1, true, {0, kQuarter, 100},
                 {0, -kQuarter, INT_MIN, kQuarter, 0}, 100},
        TrapCase{"MinusOneCountThreeQuarterSpan", INT_MIN + 1, INT_MAX, true, {0, -kQuarter, 1},
                 {0, kQuarter, INT_MIN, -kQuarter, 0}, 1},
        // Without a range nothing is divided: the wrapped counts as they are.
        TrapCase{"ZeroCountWithoutRange", INT_MIN, INT_MAX, false, {0, 0, 0}, {0, 1, 2}, 0},
        TrapCase{"MinusOneCountWithoutRange", INT_MIN, INT_MAX - 1, false, {0, 0, 0}, {0, 1, 2}, -1}),
    CaseName<TrapCase>);

// ---- Calls on the running record from inside its run ------------------------------

enum class Reentry {
  EndRunning,     // FXEndEffect on the running record
  BeginRunning,   // FXBeginEffect on it, with other levels
  ApplyRunning,   // FXApplyEffect on it
  EndCopy,        // the same three on a copy of the record taken in the callback: it
  BeginCopy,      // holds the run's own block
  ApplyCopy,
  OtherRecord,    // a whole effect on another record and other frames
};
enum class From { Progress, FrameLibrary };

struct ReentryCase {
  const char* name;
  Reentry call;
  From from;
  int atRow;       // the report (or the source fetch) of this row makes the call
  bool stopThere;  // the progress callback then asks to stop
};

const int kRunWidth = 6, kRunHeight = 5;

// What one run of the case does and sees; the callbacks reach it through `running`.
struct ReentryRun {
  const ReentryCase* c = nullptr;
  FxEffectContext* record = nullptr;
  GlobalCallLog* log = nullptr;
  std::vector<ProgressCall> reports;
  bool called = false;
  int callResult = -1;
  size_t moduleCallsDuringCall = 0;
  // The host's own block, allocated in the callback at the size of the run's block.
  HGLOBAL hostBlock = nullptr;
  SIZE_T hostBlockSize = 0;
  // The second effect, for OtherRecord.
  LoggedFrame* otherSource = nullptr;
  LoggedFrame* otherDestination = nullptr;
  int otherResults[3] = {-1, -1, -1};
  void* otherPrivateAfter = reinterpret_cast<void*>(1);
};
ReentryRun* running = nullptr;

const uint8_t kHostPattern = 0x3C;

void MakeTheCall() {
  ReentryRun& run = *running;
  run.called = true;
  FxEffectContext* record = run.record;
  const SIZE_T runBlockSize = GlobalSize(GlobalHandle(record->privateData));
  FxEffectContext copy = *record;
  const size_t before = run.log->calls.size();
  switch (run.c->call) {
    case Reentry::EndRunning: run.callResult = Poster().endEffect(record); break;
    case Reentry::BeginRunning: run.callResult = Poster().beginEffect(record, "1 2 2 2 2"); break;
    case Reentry::ApplyRunning: run.callResult = Poster().applyEffect(record); break;
    case Reentry::EndCopy: run.callResult = Poster().endEffect(&copy); break;
    case Reentry::BeginCopy: run.callResult = Poster().beginEffect(&copy, "1 2 2 2 2"); break;
    case Reentry::ApplyCopy: run.callResult = Poster().applyEffect(&copy); break;
    case Reentry::OtherRecord: {
      FxEffectContext other = MakeEffectContext(run.otherSource, run.otherDestination, 3, 0, 0,
                                                kRunWidth - 1, kRunHeight - 1);
      other.progressProc = nullptr;
      run.otherResults[0] = Poster().beginEffect(&other, "1 2 2 2 2");
      run.otherResults[1] = Poster().applyEffect(&other);
      run.otherResults[2] = Poster().endEffect(&other);
      run.otherPrivateAfter = other.privateData;
      run.callResult = run.otherResults[1];
      break;
    }
  }
  run.moduleCallsDuringCall = run.log->calls.size() - before;
  // The host goes on with its own work: a block the size of the one the run uses.
  run.hostBlockSize = runBlockSize ? runBlockSize : 4096;
  run.hostBlock = GlobalAlloc(GMEM_MOVEABLE, run.hostBlockSize);
  if (void* bytes = GlobalLock(run.hostBlock)) {
    memset(bytes, kHostPattern, run.hostBlockSize);
    GlobalUnlock(run.hostBlock);
  }
}

int FX ReentryProgress(int done, int total, int flag) {
  ReentryRun& run = *running;
  run.reports.push_back(ProgressCall{done, total, flag});
  const bool here = run.c->from == From::Progress && done == run.c->atRow && !run.called;
  if (here) MakeTheCall();
  return here && run.c->stopThere ? 1 : 0;
}

void ReentryFromFrameLibrary(void*, int, int y, int access, int) {
  ReentryRun& run = *running;
  if (run.c->from == From::FrameLibrary && access == 0 && y == running->c->atRow && !run.called)
    MakeTheCall();
}

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class Reentrant : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(Reentrant, CallsOnTheRunningRecordAreRefused) {
  const ReentryCase& c = GetParam();
  const int bpp = 3;
  LoggedFrame source(kRunWidth, kRunHeight, 3), destination(kRunWidth, kRunHeight, 3);
  LoggedFrame otherSource(kRunWidth, kRunHeight, 3), otherDestination(kRunWidth, kRunHeight, 3);
  source.FillPattern();
  destination.Fill(kUnwritten);
  otherSource.FillPattern();
  for (int y = 0; y < kRunHeight; ++y) otherSource.Row(y)[0] ^= 0x55;
  otherDestination.Fill(kUnwritten);
  source.get()->SetLineHook(ReentryFromFrameLibrary, nullptr);  // in place of the log

  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  FxEffectContext record =
      MakeEffectContext(&source, &destination, 3, 0, 0, kRunWidth - 1, kRunHeight - 1);
  record.progressProc = ReentryProgress;
  ReentryRun run;
  run.c = &c;
  run.record = &record;
  run.log = &log;
  run.otherSource = &otherSource;
  run.otherDestination = &otherDestination;
  running = &run;
  ASSERT_EQ(Poster().beginEffect(&record, "1 4 4 4 4"), 1);
  const FxEffectContext before = record;
  PosterizeParms parms = *static_cast<PosterizeParms*>(record.privateData);

  int result = -1;
  const ::testing::AssertionResult noFault = WithoutFault([&] { result = Poster().applyEffect(&record); });
  running = nullptr;
  EXPECT_TRUE(noFault);

  ASSERT_TRUE(run.called);
  // The host's block is whole and still its own.
  ASSERT_NE(run.hostBlock, nullptr);
  EXPECT_NE(GlobalFlags(run.hostBlock), static_cast<UINT>(GMEM_INVALID_HANDLE)) << "the host's block was freed";
  EXPECT_EQ(GlobalSize(run.hostBlock), run.hostBlockSize);
  if (const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(run.hostBlock))) {
    size_t changed = 0;
    for (SIZE_T i = 0; i < run.hostBlockSize; ++i) changed += bytes[i] != kHostPattern;
    EXPECT_EQ(changed, 0u) << "bytes of the host's block changed";
    GlobalUnlock(run.hostBlock);
  }
  GlobalFree(run.hostBlock);
  if (!noFault) return;  // what the module left is not to be trusted further

  const bool refused = c.call != Reentry::OtherRecord;
  if (refused) {
    EXPECT_EQ(run.callResult, 0) << "the call on the running record is refused";
    EXPECT_EQ(run.moduleCallsDuringCall, 0u) << "the refused call touched memory";
  } else {
    EXPECT_EQ(run.otherResults[0], 1);
    EXPECT_EQ(run.otherResults[1], 1);
    EXPECT_EQ(run.otherResults[2], 1);
    EXPECT_EQ(run.otherPrivateAfter, nullptr);
    for (int y = 0; y < kRunHeight; ++y) {
      SCOPED_TRACE("the other record's row " + std::to_string(y));
      ExpectRow(otherSource, otherDestination, y, bpp, 0, kRunWidth - 1, 2, true);
    }
  }
  // The outer run went on (or stopped) with its own levels, and gave the record back.
  const int rowsRun = c.stopThere ? c.atRow : kRunHeight;
  EXPECT_EQ(result, c.stopThere ? 0 : 1);
  EXPECT_EQ(run.reports.size(), static_cast<size_t>(c.stopThere ? c.atRow + 1 : kRunHeight))
      << "only the outer run reports";
  for (size_t i = 0; i < run.reports.size() && i < static_cast<size_t>(kRunHeight); ++i) {
    EXPECT_EQ(run.reports[i].done, static_cast<int>(i));
    EXPECT_EQ(run.reports[i].total, kRunHeight);
  }
  for (int y = 0; y < kRunHeight; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    ExpectRow(source, destination, y, bpp, 0, kRunWidth - 1, 4, y < rowsRun);
  }
  EXPECT_EQ(memcmp(&before, &record, sizeof record), 0) << "the record changed";
  EXPECT_EQ(memcmp(&parms, record.privateData, sizeof parms), 0) << "the parameter block changed";
  EXPECT_EQ(Poster().endEffect(&record), 1);
  EXPECT_EQ(record.privateData, nullptr);
  EXPECT_EQ(log.Live(), 0) << "module blocks left";
}

INSTANTIATE_TEST_SUITE_P(
    FromInsideTheRun, Reentrant,
    ::testing::Values(
        ReentryCase{"EndFromProgress", Reentry::EndRunning, From::Progress, 1, false},
        ReentryCase{"EndFromProgressThenStop", Reentry::EndRunning, From::Progress, 2, true},
        ReentryCase{"EndFromFrameLibrary", Reentry::EndRunning, From::FrameLibrary, 1, false},
        ReentryCase{"BeginFromProgress", Reentry::BeginRunning, From::Progress, 1, false},
        ReentryCase{"BeginFromProgressThenStop", Reentry::BeginRunning, From::Progress, 3, true},
        ReentryCase{"BeginFromFrameLibrary", Reentry::BeginRunning, From::FrameLibrary, 2, false},
        ReentryCase{"ApplyFromProgress", Reentry::ApplyRunning, From::Progress, 1, false},
        ReentryCase{"ApplyFromFrameLibrary", Reentry::ApplyRunning, From::FrameLibrary, 1, false},
        ReentryCase{"EndCopyFromProgress", Reentry::EndCopy, From::Progress, 1, false},
        ReentryCase{"BeginCopyFromProgress", Reentry::BeginCopy, From::Progress, 1, false},
        ReentryCase{"ApplyCopyFromProgress", Reentry::ApplyCopy, From::Progress, 1, false},
        ReentryCase{"OtherRecordFromProgress", Reentry::OtherRecord, From::Progress, 1, false},
        ReentryCase{"OtherRecordFromFrameLibrary", Reentry::OtherRecord, From::FrameLibrary, 3, false},
        ReentryCase{"OtherRecordThenStop", Reentry::OtherRecord, From::Progress, 2, true}),
    CaseName<ReentryCase>);

}  // namespace
