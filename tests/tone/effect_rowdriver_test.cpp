// tests/tone/effect_rowdriver_test.cpp
// FrameRowDriver with transforms of the test's own, for what the exports cannot show:
// the arguments each transform call gets, the run's own copy of lineBlock, in-place
// mode, privateData read afresh for every row, and a null transform.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "tests/support/effect_frames.h"
#include "tone/rowdriver.h"

namespace {

struct TransformCall {
  int left, y, width;
  unsigned char* source;
  unsigned char* destination;
  int dataType;
  uint8_t* lineBlock;
  uint8_t lineBlockFirst;  // lineBlock[0] as the call found it
  void* privateData;
};

std::vector<TransformCall> transformCalls;
FxEffectContext* runningContext = nullptr;

// Logs its arguments, bumps the first byte of the line block and, when a record is
// set, puts a new value into its privateData for the next row.
int RecordingTransform(int left, int y, int width, unsigned char* source,
                       unsigned char* destination, int dataType, void* lineBlock,
                       void* privateData) {
  uint8_t* block = static_cast<uint8_t*>(lineBlock);
  transformCalls.push_back(
      TransformCall{left, y, width, source, destination, dataType, block, block[0], privateData});
  ++block[0];
  if (runningContext)
    runningContext->privateData = static_cast<char*>(runningContext->privateData) + 1;
  return 12345;
}

class RowDriver : public ::testing::Test {
 protected:
  RowDriver() : source(6, 5, FX_TYPE_RGB), destination(6, 5, FX_TYPE_RGB) {
    context = MakeEffectContext(&source, &destination, FX_TYPE_RGB, 1, 2, 4, 4);
    for (int i = 0; i < 44; ++i) context.lineBlock[i] = (uint8_t)(100 + i);
    context.privateData = &privateTarget;
    transformCalls.clear();
    runningContext = nullptr;
    ResetProgress();
  }

  LoggedFrame source, destination;
  FxEffectContext context;
  int privateTarget = 0;
};

TEST_F(RowDriver, NullTransformDoesNothing) {
  EXPECT_EQ(FrameRowDriver(&context, nullptr, 0), 0);
  EXPECT_TRUE(ProgressCalls().empty());
  EXPECT_TRUE(source.calls.empty());
  EXPECT_TRUE(destination.calls.empty());
}

TEST_F(RowDriver, TransformGetsTheRowsOfTheArea) {
  EXPECT_EQ(FrameRowDriver(&context, &RecordingTransform, 0), 1);

  ASSERT_EQ(transformCalls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("row " + std::to_string(2 + i));
    const TransformCall& call = transformCalls[i];
    EXPECT_EQ(call.left, 1);
    EXPECT_EQ(call.y, 2 + i);
    EXPECT_EQ(call.width, 4);
    EXPECT_EQ(call.source, source.Row(2 + i) + 3);
    EXPECT_EQ(call.destination, destination.Row(2 + i) + 3);
    EXPECT_EQ(call.dataType, FX_TYPE_RGB);
    EXPECT_EQ(call.privateData, &privateTarget);
  }
  std::vector<int> rows = {2, 3, 4};
  EXPECT_EQ(source.RowsFetched(0), rows);
  EXPECT_EQ(destination.RowsFetched(1), rows);
}

// One copy per run, shared by the run's calls; the record's lineBlock never changes.
TEST_F(RowDriver, LineBlockIsOneCopyPerRun) {
  uint8_t original[44];
  memcpy(original, context.lineBlock, sizeof original);

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    transformCalls.clear();
    EXPECT_EQ(FrameRowDriver(&context, &RecordingTransform, 0), 1);
    ASSERT_EQ(transformCalls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(transformCalls[i].lineBlock, transformCalls[0].lineBlock);
      EXPECT_EQ(transformCalls[i].lineBlockFirst, 100 + i);
    }
    EXPECT_NE(transformCalls[0].lineBlock, context.lineBlock);
    EXPECT_EQ(memcmp(context.lineBlock, original, sizeof original), 0);
  }
}

TEST_F(RowDriver, InPlaceUsesTheHostLine) {
  uint8_t line[64];
  context.inPlaceLine = line;

  EXPECT_EQ(FrameRowDriver(&context, &RecordingTransform, 1), 1);

  ASSERT_EQ(transformCalls.size(), 3u);
  for (const TransformCall& call : transformCalls) {
    EXPECT_EQ(call.destination, line);
    EXPECT_EQ(call.source, source.Row(call.y) + 3);
    EXPECT_EQ(call.width, 4);
  }
  EXPECT_TRUE(destination.calls.empty());
  EXPECT_EQ(source.RowsFetched(0), std::vector<int>({2, 3, 4}));
}

// In place, a short source row limits the pixels; a missing one skips the row.
TEST_F(RowDriver, InPlaceShortAndMissingSourceRows) {
  uint8_t line[64];
  context.inPlaceLine = line;
  source.get()->SetLineLimit(3, 2);
  source.get()->SetLineLimit(4, 0);

  EXPECT_EQ(FrameRowDriver(&context, &RecordingTransform, 1), 1);

  ASSERT_EQ(transformCalls.size(), 2u);
  EXPECT_EQ(transformCalls[0].width, 4);
  EXPECT_EQ(transformCalls[1].y, 3);
  EXPECT_EQ(transformCalls[1].width, 2);
  EXPECT_EQ(ProgressCalls().size(), 3u);
}

TEST_F(RowDriver, PrivateDataIsReadForEveryRow) {
  runningContext = &context;
  char* start = reinterpret_cast<char*>(&privateTarget);

  EXPECT_EQ(FrameRowDriver(&context, &RecordingTransform, 0), 1);

  ASSERT_EQ(transformCalls.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(transformCalls[i].privateData, start + i);
}

TEST_F(RowDriver, ReportProgressPassesTheHostAnswer) {
  ResetProgress(0);
  EXPECT_NE(ReportProgress(&context, 0, 5, 1), 0);
  EXPECT_EQ(ReportProgress(&context, 1, 5, 7), 0);
  ASSERT_EQ(ProgressCalls().size(), 2u);
  EXPECT_EQ(ProgressCalls()[1].done, 1);
  EXPECT_EQ(ProgressCalls()[1].total, 5);
  EXPECT_EQ(ProgressCalls()[1].flag, 7);
  context.progressProc = nullptr;
  EXPECT_EQ(ReportProgress(&context, 2, 5, 1), 0);
}

}  // namespace
