// tests/tone/effect_apply_test.cpp
// The effect as a host runs it: FXBeginEffect, FXApplyEffect, FXEndEffect through the
// module's exports, over frames of the stand-in frame library. Covers the row walk
// (progress, stops, missing and short rows, odd areas), the values per data type and
// the record being left as the host gave it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/effect_frames.h"
#include "tests/support/case_name.h"
#include "tests/support/poster_module.h"

namespace {

// Grey with 8 levels: bands of 32 inputs.
uint8_t Levels8(uint8_t v) {
  // Band m gives round(m * 256 / 7), capped at 255: band 3 gives 109.7, so 110, and band 7 gives
  // 256, so 255. Each output lies in its own band (110 / 32 is 3), so mapping a value twice gives
  // the same as mapping it once.
  static const uint8_t value[8] = {0, 37, 73, 110, 146, 183, 219, 255};
  return value[v / 32];
}

// Not among the eight outputs of Levels8, so in the tests with 8 levels a byte that was never
// written can't pass for a result.
const uint8_t kUnwritten = 0xEE;

// Begins the effect with a text on a record; ends it when the test is over.
class Effect {
 public:
  // Keeps only the pointer. The record must outlive this object, so the tests declare it first and
  // the effect ends before the record goes.
  Effect(FxEffectContext* context, const char* text) : context_(context) {
    EXPECT_EQ(Poster().beginEffect(context_, text), 1);
    EXPECT_NE(context_->privateData, nullptr);
  }
  ~Effect() { Poster().endEffect(context_); }
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

 private:
  FxEffectContext* context_;
};

// --- The row walk, on an 8 x 6 grey image with 8 levels ---------------------------------

struct Span {
  int y, x, n;  // pixels x .. x + n - 1 of row y are written
};

// One run of the effect and what it must leave in both frames' logs and in the destination's
// pixels.
struct RowCase {
  const char* name;
  // Left, top, right, bottom, all inclusive: {0, 0, 7, 5} is the whole 8 x 6 image, and a right
  // edge one less than the left is a width of 0.
  int rect[4];
  int srcLimitRow, srcLimit;  // row answered with at most that many pixels (-1: none)
  int dstLimitRow, dstLimit;
  int stopAt;  // progress report at which the host stops (-1: never)
  // 1 when the walk came to its end, even if it wrote nothing; 0 when the host stopped it.
  int result;
  // Includes the report at which the host stops.
  int reports;
  std::vector<int> sourceRows;
  std::vector<int> destinationRows;
  std::vector<Span> written;
};

// googletest finds this overload by its name and argument type and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowWalk : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowWalk, RowsFetchedAndWritten) {
  const RowCase& c = GetParam();
  LoggedFrame source(8, 6, FX_TYPE_GREY0), destination(8, 6, FX_TYPE_GREY0);
  source.FillPattern();
  destination.Fill(kUnwritten);
  // A limit of 0 makes the row a missing one; a larger limit makes it a short one.
  if (c.srcLimitRow >= 0) source.get()->SetLineLimit(c.srcLimitRow, c.srcLimit);
  if (c.dstLimitRow >= 0) destination.get()->SetLineLimit(c.dstLimitRow, c.dstLimit);
  FxEffectContext context = MakeEffectContext(&source, &destination, FX_TYPE_GREY0, c.rect[0],
                                              c.rect[1], c.rect[2], c.rect[3]);
  Effect effect(&context, "1 8 8 8 8");
  // Taken after the effect has begun, because beginEffect sets privateData; from here on
  // applyEffect must not change a byte of the record.
  const FxEffectContext before = context;
  ResetProgress(c.stopAt);

  EXPECT_EQ(Poster().applyEffect(&context), c.result);

  EXPECT_EQ(memcmp(&before, &context, sizeof context), 0) << "the record changed";
  EXPECT_EQ((int)ProgressCalls().size(), c.reports);
  // The source may be fetched only under 0 and the destination only under 1; the two empty lists
  // catch a fetch of the wrong kind.
  EXPECT_EQ(source.RowsFetched(0), c.sourceRows);
  EXPECT_EQ(source.RowsFetched(1), std::vector<int>());
  EXPECT_EQ(destination.RowsFetched(1), c.destinationRows);
  EXPECT_EQ(destination.RowsFetched(0), std::vector<int>());
  // Every fetch must start at the area's left edge, so the pointer the effect gets is already that
  // of the first pixel to map.
  for (const LineCall& call : source.calls) EXPECT_EQ(call.x, c.rect[0]);
  for (const LineCall& call : destination.calls) EXPECT_EQ(call.x, c.rect[0]);
  for (int y = 0; y < 6; ++y) {
    // Starts from an untouched row and fills in only the spans of the case, so the comparison also
    // catches a write to the left or right of the area.
    std::vector<uint8_t> expected(8, kUnwritten);
    for (const Span& s : c.written)
      if (s.y == y)
        for (int x = s.x; x < s.x + s.n; ++x) expected[x] = Levels8(source.Row(y)[x]);
    EXPECT_EQ(destination.RowCopy(y), expected) << "row " << y;
  }
}

std::vector<Span> FullRows(int top, int bottom, int x, int n) {
  std::vector<Span> spans;
  for (int y = top; y <= bottom; ++y) spans.push_back(Span{y, x, n});
  return spans;
}

// Empty when top is greater than bottom, as is FullRows.
std::vector<int> Rows(int top, int bottom) {
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y) rows.push_back(y);
  return rows;
}

// The cases pin the order within a row: report, source fetch, destination fetch. A stop at report
// 3 leaves rows 0 to 2 written after 4 reports. A missing source row 2 means that the destination
// is not asked for row 2, while a missing destination row still shows its source fetch. A short
// row on either side limits the pixels written: 3 from the source or 5 in the destination. An area
// without width still reports each of its rows but fetches none, and one whose top is below its
// bottom reports nothing and succeeds.
const RowCase kRowCases[] = {
    {"WholeImage", {0, 0, 7, 5}, -1, 0, -1, 0, -1, 1, 6, Rows(0, 5), Rows(0, 5),
     FullRows(0, 5, 0, 8)},
    {"InnerArea", {2, 1, 5, 3}, -1, 0, -1, 0, -1, 1, 3, Rows(1, 3), Rows(1, 3),
     FullRows(1, 3, 2, 4)},
    {"OneRow", {0, 4, 7, 4}, -1, 0, -1, 0, -1, 1, 1, {4}, {4}, {{4, 0, 8}}},
    {"StopAtFirstReport", {0, 0, 7, 5}, -1, 0, -1, 0, 0, 0, 1, {}, {}, {}},
    {"StopAtFourthRow", {0, 0, 7, 5}, -1, 0, -1, 0, 3, 0, 4, Rows(0, 2), Rows(0, 2),
     FullRows(0, 2, 0, 8)},
    {"SourceRowMissing", {0, 0, 7, 5}, 2, 0, -1, 0, -1, 1, 6, Rows(0, 5), {0, 1, 3, 4, 5},
     {{0, 0, 8}, {1, 0, 8}, {3, 0, 8}, {4, 0, 8}, {5, 0, 8}}},
    {"DestinationRowMissing", {0, 0, 7, 5}, -1, 0, 2, 0, -1, 1, 6, Rows(0, 5), Rows(0, 5),
     {{0, 0, 8}, {1, 0, 8}, {3, 0, 8}, {4, 0, 8}, {5, 0, 8}}},
    {"ShortSourceRow", {0, 0, 7, 2}, 1, 3, -1, 0, -1, 1, 3, Rows(0, 2), Rows(0, 2),
     {{0, 0, 8}, {1, 0, 3}, {2, 0, 8}}},
    {"ShortDestinationRow", {0, 0, 7, 2}, -1, 0, 1, 5, -1, 1, 3, Rows(0, 2), Rows(0, 2),
     {{0, 0, 8}, {1, 0, 5}, {2, 0, 8}}},
    // The frame answers only the pixels it has: the area's overhang is never written.
    {"AreaPastRightEdge", {5, 0, 11, 1}, -1, 0, -1, 0, -1, 1, 2, Rows(0, 1), Rows(0, 1),
     FullRows(0, 1, 5, 3)},
    {"AreaPastBottomEdge", {0, 4, 7, 7}, -1, 0, -1, 0, -1, 1, 4, Rows(4, 7), Rows(4, 5),
     FullRows(4, 5, 0, 8)},
    {"EmptyWidth", {3, 0, 2, 5}, -1, 0, -1, 0, -1, 1, 6, {}, {}, {}},
    {"NegativeWidth", {6, 0, 1, 5}, -1, 0, -1, 0, -1, 1, 6, {}, {}, {}},
    {"EmptyWidthStopped", {3, 0, 2, 5}, -1, 0, -1, 0, 2, 0, 3, {}, {}, {}},
    {"TopBelowBottom", {0, 4, 7, 3}, -1, 0, -1, 0, -1, 1, 0, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Effect, RowWalk, ::testing::ValuesIn(kRowCases),
                         CaseName<RowCase>);

// --- Progress as the host sees it ----------------------------------------------------------

struct ProgressCase {
  const char* name;
  int rows;
  // When false, the record keeps the progressRange that MakeEffectContext gave it, and range
  // serves no purpose in the run.
  bool hasRange;
  FxProgressRange range;
  std::vector<int> done;  // the first argument of each report
  int total;              // the second argument of every report
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ReportsBeforeEachRow) {
  const ProgressCase& c = GetParam();
  LoggedFrame source(4, c.rows, FX_TYPE_GREY0), destination(4, c.rows, FX_TYPE_GREY0);
  FxEffectContext context =
      MakeEffectContext(&source, &destination, FX_TYPE_GREY0, 0, 0, 3, c.rows - 1);
  // The module gets a copy, which is compared with the case afterwards to show that the range was
  // only read.
  FxProgressRange range = c.range;
  if (c.hasRange) context.progressRange = &range;
  Effect effect(&context, nullptr);
  ResetProgress();

  EXPECT_EQ(Poster().applyEffect(&context), 1);

  // Fatal on a mismatch, because the loop below indexes the log by the expected count.
  ASSERT_EQ(ProgressCalls().size(), c.done.size());
  for (size_t i = 0; i < c.done.size(); ++i) {
    SCOPED_TRACE("report " + std::to_string(i));
    EXPECT_EQ(ProgressCalls()[i].done, c.done[i]);
    EXPECT_EQ(ProgressCalls()[i].total, c.total);
    EXPECT_EQ(ProgressCalls()[i].flag, 1);
  }
  EXPECT_EQ(range.from, c.range.from);
  EXPECT_EQ(range.to, c.range.to);
  EXPECT_EQ(range.total, c.range.total);
}

// Without a range a report is the row's index out of the number of rows. With one it is from + (to
// - from) * row / rows, out of the range's own total: row 1 of 10 in 50 to 100 gives 50 + 50 / 10
// = 55, and row 2 of 3 in 0 to 100 gives 200 / 3, cut to 66. A falling range works alike: 100 -
// 100 / 4 = 75. In the wrapping case, row 2 has the product 0x80000000, which is negative as a
// signed number, and a quarter of it is -0x20000000.
const ProgressCase kProgressCases[] = {
    {"NoRangeThreeRows", 3, false, {0, 0, 0}, {0, 1, 2}, 3},
    {"NoRangeOneRow", 1, false, {0, 0, 0}, {0}, 1},
    {"Range50To100TenRows", 10, true, {50, 100, 100}, {50, 55, 60, 65, 70, 75, 80, 85, 90, 95},
     100},
    {"Range0To100ThreeRows", 3, true, {0, 100, 100}, {0, 33, 66}, 100},
    {"Range100To0FourRows", 4, true, {100, 0, 100}, {100, 75, 50, 25}, 100},
    // (to - from) * done overflows 32 bits at the last row and wraps.
    {"RangeProductWraps", 4, true, {0, 0x40000000, 9}, {0, 0x10000000, -0x20000000, -0x10000000},
     9},
};

INSTANTIATE_TEST_SUITE_P(Effect, Progress, ::testing::ValuesIn(kProgressCases),
                         CaseName<ProgressCase>);

// --- Values per data type --------------------------------------------------------------

struct ValueCase {
  // A std::string rather than a literal, since some of the names are put together in a loop.
  std::string name;
  int dataType;
  const char* text;
  std::vector<uint8_t> input;     // one row, repeated on every row of a 2-row image
  std::vector<uint8_t> expected;  // empty: nothing is written
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Values, EveryRowMapped) {
  const ValueCase& c = GetParam();
  const int bytesPerPixel = CFrame::BytesPerPixel(c.dataType);
  const int width = (int)c.input.size() / bytesPerPixel;
  // The input must consist of whole pixels, or the width would be cut and the copy below would not
  // match the row.
  ASSERT_EQ(width * bytesPerPixel, (int)c.input.size());
  LoggedFrame source(width, 2, c.dataType), destination(width, 2, c.dataType);
  for (int y = 0; y < 2; ++y) memcpy(source.Row(y), c.input.data(), c.input.size());
  destination.Fill(kUnwritten);
  FxEffectContext context =
      MakeEffectContext(&source, &destination, c.dataType, 0, 0, width - 1, 1);
  Effect effect(&context, c.text);
  ResetProgress();

  EXPECT_EQ(Poster().applyEffect(&context), 1);

  // Holds for the untouched types as well: their rows are still reported and fetched, and only the
  // mapping is left out.
  EXPECT_EQ(ProgressCalls().size(), 2u);
  EXPECT_EQ(source.RowsFetched(0), Rows(0, 1));
  EXPECT_EQ(destination.RowsFetched(1), Rows(0, 1));
  std::vector<uint8_t> expected = c.expected;
  // An empty expectation turns into a full row of the fill value, so that an untouched type is
  // checked byte by byte too.
  if (expected.empty()) expected.assign(c.input.size(), kUnwritten);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(destination.RowCopy(y), expected) << "row " << y;
    EXPECT_EQ(source.RowCopy(y), c.input) << "source row " << y;
  }
}

std::vector<uint8_t> Repeat(uint8_t value, size_t n) { return std::vector<uint8_t>(n, value); }

// Pixel i has byte k = (i + 85 k) mod 256: every value at every byte position.
std::vector<uint8_t> AllValues(int bytesPerPixel) {
  // The offsets 0, 85, 170 and 255 differ, so the bytes of one pixel are all different and a
  // mix-up between them shows. The cast does the mod 256.
  std::vector<uint8_t> row;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < bytesPerPixel; ++k) row.push_back((uint8_t)(i + 85 * k));
  return row;
}

std::vector<ValueCase> ValueCases() {
  // The last four numbers of a text are the levels of rows 1 to 4. RGB pixels lie in memory as
  // blue, green, red, so RgbRows reads its levels backwards: 100 becomes 110 with blue's 8 levels,
  // 85 with green's 4 (band 1 of 64 inputs, 256 / 3) and 0 with red's 2. CMYK pixels keep the
  // order of the rows: with 16 levels the black byte 100 is in band 6, and 6 * 256 / 15 gives 102.
  std::vector<ValueCase> cases = {
      {"Grey0Levels8", 0, "1 8 8 8 8", {100, 31, 32, 255}, {110, 0, 37, 255}},
      {"Grey1Levels8", 1, "1 8 8 8 8", {100, 31, 32, 255}, {110, 0, 37, 255}},
      {"GreyDefaultText", 0, nullptr, {100, 31, 32, 255}, {110, 0, 37, 255}},
      {"GreyUsesRow1", 0, "0 2 4 8 16", {100, 127, 128}, {0, 0, 255}},
      {"RgbLevels8", 3, "1 8 8 8 8", {30, 200, 100}, {0, 219, 110}},
      {"RgbRedOnly", 3, "0 2 256 256 256", {127, 127, 127, 128, 128, 128},
       {127, 127, 0, 128, 128, 255}},
      // Row 1 red, row 2 green, row 3 blue: 2, 4 and 8 levels.
      {"RgbRows", 3, "0 2 4 8 16", {100, 100, 100}, {110, 85, 0}},
      {"CmykBlackOnly", 4, "0 256 256 256 2", {127, 127, 127, 127, 128, 128, 128, 128},
       {127, 127, 127, 0, 128, 128, 128, 255}},
      // Rows 1 to 4 cyan, magenta, yellow, black: 2, 4, 8 and 16 levels.
      {"CmykRows", 4, "0 2 4 8 16", {100, 100, 100, 100}, {0, 85, 110, 102}},
      {"Type2Untouched", 2, "1 8 8 8 8", {10, 20, 30, 40}, {}},
      {"Type5Untouched", 5, "1 8 8 8 8", {10, 20, 30, 40, 50, 60, 70, 80}, {}},
  };
  // The types whose pixels are mapped; 2 and 5 have their own cases above.
  const int types[] = {0, 1, 3, 4};
  for (int type : types) {
    const int bpp = CFrame::BytesPerPixel(type);
    const std::string t = "Type" + std::to_string(type);
    // 256 levels must give back every value at every byte position, so a table that is off by one
    // anywhere shows up here.
    cases.push_back({t + "Levels256Identity", type, "1 256 256 256 256", AllValues(bpp),
                     AllValues(bpp)});
    // One level, zero and a negative count all end in the same flat 128, with no division by
    // levels - 1 to go wrong.
    cases.push_back({t + "Levels1", type, "1 1 1 1 1", AllValues(bpp), Repeat(128, 256 * bpp)});
    cases.push_back({t + "Levels0", type, "1 0 0 0 0", AllValues(bpp), Repeat(128, 256 * bpp)});
    cases.push_back(
        {t + "LevelsMinus5", type, "1 -5 -5 -5 -5", AllValues(bpp), Repeat(128, 256 * bpp)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Effect, Values, ::testing::ValuesIn(ValueCases()),
                         CaseName<ValueCase>);

// --- The record ------------------------------------------------------------------------

TEST(EffectRecord, NullPrivateDataDoesNothing) {
  // No beginEffect here: the record goes to applyEffect without a block, which must answer 0
  // before any report or fetch.
  LoggedFrame source(4, 3, FX_TYPE_GREY0), destination(4, 3, FX_TYPE_GREY0);
  source.FillPattern();
  destination.Fill(kUnwritten);
  FxEffectContext context = MakeEffectContext(&source, &destination, FX_TYPE_GREY0, 0, 0, 3, 2);
  const FxEffectContext before = context;
  ResetProgress();

  EXPECT_EQ(Poster().applyEffect(&context), 0);

  EXPECT_EQ(memcmp(&before, &context, sizeof context), 0);
  EXPECT_TRUE(ProgressCalls().empty());
  EXPECT_TRUE(source.calls.empty());
  EXPECT_TRUE(destination.calls.empty());
  for (int y = 0; y < 3; ++y) EXPECT_EQ(destination.RowCopy(y), Repeat(kUnwritten, 4));
}

TEST(EffectRecord, NullProgressCallbackRunsToTheEnd) {
  LoggedFrame source(4, 3, FX_TYPE_GREY0), destination(4, 3, FX_TYPE_GREY0);
  source.FillPattern();
  FxEffectContext context = MakeEffectContext(&source, &destination, FX_TYPE_GREY0, 0, 0, 3, 2);
  // With no callback there is nobody to stop the run, so it must cover all rows and still answer
  // 1.
  context.progressProc = nullptr;
  Effect effect(&context, "1 8 8 8 8");

  EXPECT_EQ(Poster().applyEffect(&context), 1);

  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(destination.Row(y)[x], Levels8(source.Row(y)[x]));
}

// Runs repeated on one record give the same result and leave the same block in place;
// a new text on the same record takes effect; after FXEndEffect nothing runs.
TEST(EffectRecord, RepeatedRunsOnOneRecord) {
  LoggedFrame source(16, 4, FX_TYPE_RGB), destination(16, 4, FX_TYPE_RGB);
  source.FillPattern();
  FxEffectContext context = MakeEffectContext(&source, &destination, FX_TYPE_RGB, 0, 0, 15, 3);
  // Begins and ends by hand rather than through Effect, because the record gets a second text
  // midway and is used again after its end.
  ASSERT_EQ(Poster().beginEffect(&context, "1 8 8 8 8"), 1);
  void* block = context.privateData;

  std::vector<std::vector<uint8_t>> first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Refilled before each run; otherwise a run that wrote nothing would pass on the rows of the
    // run before.
    destination.Fill(kUnwritten);
    EXPECT_EQ(Poster().applyEffect(&context), 1);
    EXPECT_EQ(context.privateData, block);
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < 4; ++y) rows.push_back(destination.RowCopy(y));
    // Run 0 is compared with itself; the comparison counts from run 1 on.
    if (run == 0) first = rows;
    EXPECT_EQ(rows, first);
  }
  for (int i = 0; i < destination.RowBytes(); ++i)
    EXPECT_EQ(first[0][i], Levels8(source.Row(0)[i]));

  // Begun again with no endEffect in between. 256 levels change nothing, so a destination equal to
  // the source proves that the 8 levels of the first text are gone.
  ASSERT_EQ(Poster().beginEffect(&context, "1 256 256 256 256"), 1);
  EXPECT_EQ(Poster().applyEffect(&context), 1);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(destination.RowCopy(y), source.RowCopy(y));

  EXPECT_EQ(Poster().endEffect(&context), 1);
  // The cleared pointer is what makes the next applyEffect answer 0 and leave the frame alone.
  EXPECT_EQ(context.privateData, nullptr);
  destination.Fill(kUnwritten);
  EXPECT_EQ(Poster().applyEffect(&context), 0);
  EXPECT_EQ(destination.RowCopy(0), Repeat(kUnwritten, destination.RowBytes()));
}

// A host may hand the same frame as source and destination.
TEST(EffectRecord, OneFrameAsSourceAndDestination) {
  const int types[] = {0, 3, 4};
  for (int type : types) {
    SCOPED_TRACE("data type " + std::to_string(type));
    // The second frame gets the same pattern and keeps it, since the run overwrites the only other
    // copy of the input.
    LoggedFrame frame(12, 3, type), original(12, 3, type);
    frame.FillPattern();
    original.FillPattern();
    // Both frame arguments are the same object, so each row is read and written in place.
    FxEffectContext context = MakeEffectContext(&frame, &frame, type, 0, 0, 11, 2);
    Effect effect(&context, "1 8 8 8 8");
    EXPECT_EQ(Poster().applyEffect(&context), 1);
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < frame.RowBytes(); ++i)
        ASSERT_EQ(frame.Row(y)[i], Levels8(original.Row(y)[i])) << "row " << y << " byte " << i;
  }
}

}  // namespace
