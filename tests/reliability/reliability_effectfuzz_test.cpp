// tests/reliability/reliability_effectfuzz_test.cpp
// Hostile effect records, in a bounded loop with a fixed seed: data types outside 0..4,
// rectangles inverted, empty, off the frame or at the ends of the 32-bit range, frames
// that answer short or empty rows, no progress callback, a progress range of extreme
// values at a page's end, stops at random reports. Every row the frames hand out ends
// at a no-access page, so a byte read or written past a row faults. Each run must give
// exactly what the sound behaviour says: a short row is transformed over the pixels
// both rows have, a width of 0 or less fetches no row, a null callback never stops.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "host/fxclient/effect_record.h"
#include "tests/support/guarded_frames.h"
#include "tests/support/guarded_text.h"
#include "tests/support/poster_module.h"
#include "tests/support/posterized.h"

namespace {

const int kRuns = 1500;
const int kFrameRows = 8, kFramePixels = 7;

int BytesPerPixel(int dataType) {
  switch (dataType) {
    case 0:
    case 1:
      return 1;
    case 3:
      return 3;
    default:
      return 4;
  }
}

const int kUntouched = INT_MIN;

// Level count of byte k of a pixel, from the tokens of "lock row1 row2 row3 row4"; or
// kUntouched for a data type the effect does not write.
int LevelsOfByte(int dataType, const int (&rows)[4], int k) {
  switch (dataType) {
    case 0:
    case 1:
      return rows[0];
    case 3: {
      const int rgb[3] = {rows[2], rows[1], rows[0]};  // blue, green, red
      return rgb[k];
    }
    case 4:
      return rows[k];  // cyan, magenta, yellow, black
    default:
      return kUntouched;
  }
}

struct Report {
  int done, total, flag;
};
std::vector<Report> reports;
int stopAt = -1;

int FX Record(int done, int total, int flag) {
  reports.push_back(Report{done, total, flag});
  return static_cast<int>(reports.size()) - 1 == stopAt ? 1 : 0;
}

class EffectFuzz : public ::testing::Test {
 protected:
  std::mt19937 random{20250611u};
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  int OneOf(const std::vector<int>& values) { return values[Pick(0, (int)values.size() - 1)]; }
  static int Clamp(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }
  std::vector<int> RowLengths() {
    std::vector<int> rows(kFrameRows);
    for (int& pixels : rows) pixels = Pick(0, 3) == 0 ? Pick(0, kFramePixels) : kFramePixels;
    return rows;
  }
};

TEST_F(EffectFuzz, HostileRecordsAndFramesGiveTheSoundResult) {
  GuardedFrameHook hook(Poster().module);
  ASSERT_TRUE(hook.installed());
  const std::vector<int> dataTypes = {0, 1, 3, 4, 2, 5, -1, 255, INT_MIN, INT_MAX};
  const std::vector<int> edges = {INT_MIN, INT_MIN + 1, -1, INT_MAX - 1, INT_MAX};
  const std::vector<int> extremes = {INT_MIN, -1000000, -1, 0, 1, 99, 1000000, INT_MAX};

  for (int run = 0; run < kRuns; ++run) {
    const int dataType = OneOf(dataTypes);
    const int bpp = BytesPerPixel(dataType);
    int rows[4];
    for (int& levels : rows) levels = Pick(0, 4) == 0 ? OneOf({-5, 0, 1, 256, 300}) : Pick(2, 255);
    // Mostly near the frame, sometimes at the ends of the range; never more than a
    // few dozen rows.
    int left = Pick(0, 5) == 0 ? OneOf(edges) : Pick(-2, kFramePixels + 1);
    int right = Pick(0, 5) == 0 ? OneOf(edges) : Clamp(static_cast<long long>(left) + Pick(-3, kFramePixels + 1));
    int top = Pick(0, 7) == 0 ? OneOf(edges) : Pick(-2, kFrameRows + 1);
    int bottom = Clamp(static_cast<long long>(top) + Pick(-3, kFrameRows + 2));
    const bool noCallback = Pick(0, 4) == 0;
    const bool withRange = !noCallback && Pick(0, 2) == 0;
    stopAt = noCallback || Pick(0, 3) != 0 ? -1 : Pick(0, kFrameRows + 3);

    const std::vector<int> sourceRows = RowLengths(), destinationRows = RowLengths();
    GuardedFrame source(bpp, sourceRows, 0), destination(bpp, destinationRows, 0xEE);
    for (int y = 0; y < kFrameRows; ++y)
      for (int i = 0; i < sourceRows[y] * bpp; ++i) source.Row(y)[i] = static_cast<uint8_t>(Pick(0, 255));
    FxProgressRange rangeValues = {OneOf(extremes), OneOf(extremes), OneOf(extremes)};
    GuardedText rangeAtPageEnd(reinterpret_cast<const char*>(&rangeValues), sizeof rangeValues);
    const FxProgressRange* range = reinterpret_cast<const FxProgressRange*>(rangeAtPageEnd.get());

    char text[80];
    snprintf(text, sizeof text, "1 %d %d %d %d", rows[0], rows[1], rows[2], rows[3]);
    std::string description = "run " + std::to_string(run) + ": type " + std::to_string(dataType) +
                              ", \"" + text + "\", rect " + std::to_string(left) + " " +
                              std::to_string(top) + " " + std::to_string(right) + " " +
                              std::to_string(bottom) + (noCallback ? ", no callback" : "") +
                              (withRange ? ", range" : "") + ", stop at " + std::to_string(stopAt);
    SCOPED_TRACE(description);

    FxEffectContext context;
    memset(&context, 0x5A, sizeof context);
    SetEffectRecord(&context, source.get(), destination.get(), dataType,
                    noCallback ? nullptr : Record, left, top, right, bottom);
    if (withRange) context.progressRange = const_cast<FxProgressRange*>(range);
    ASSERT_EQ(Poster().beginEffect(&context, text), 1);
    const FxEffectContext before = context;
    reports.clear();

    const int result = Poster().applyEffect(&context);

    ASSERT_EQ(memcmp(&before, &context, sizeof context), 0) << "the record changed";
    // The walk as it should have gone: rows top..bottom, each reported first.
    const long long height = static_cast<long long>(bottom) - top + 1;
    const int width = static_cast<int>(static_cast<unsigned>(right) - static_cast<unsigned>(left) + 1u);
    const long long rowsInArea = height > 0 ? height : 0;
    const bool stops = stopAt >= 0 && stopAt < rowsInArea;
    const long long visited = stops ? stopAt : rowsInArea;
    ASSERT_EQ(result, stops ? 0 : 1);
    if (!noCallback) {
      ASSERT_EQ(static_cast<long long>(reports.size()), stops ? visited + 1 : visited);
      for (size_t i = 0; i < reports.size(); ++i) {
        int done = static_cast<int>(i), total = static_cast<int>(height);
        if (withRange) {
          // from + (to - from) * done / rows, the product wrapping in 32 bits.
          unsigned span = static_cast<unsigned>(range->to) - static_cast<unsigned>(range->from);
          int product = static_cast<int>(span * static_cast<unsigned>(done));
          done = static_cast<int>(static_cast<unsigned>(range->from) + static_cast<unsigned>(product / total));
          total = range->total;
        }
        ASSERT_EQ(reports[i].done, done) << "report " << i;
        ASSERT_EQ(reports[i].total, total) << "report " << i;
        ASSERT_EQ(reports[i].flag, 1) << "report " << i;
      }
    }
    std::vector<FrameLineCall> wantSource, wantDestination;
    std::vector<int> transformed(kFrameRows, 0);
    for (long long k = 0; k < visited && width > 0; ++k) {
      const int y = static_cast<int>(top + k);
      const bool inFrame = y >= 0 && y < kFrameRows && left >= 0;
      const int sourceCount = inFrame && left < sourceRows[y] ? sourceRows[y] - left : 0;
      wantSource.push_back(FrameLineCall{left, y, 0, sourceCount});
      if (!sourceCount) continue;
      const int destinationCount = inFrame && left < destinationRows[y] ? destinationRows[y] - left : 0;
      wantDestination.push_back(FrameLineCall{left, y, 1, destinationCount});
      if (!destinationCount) continue;
      int pixels = width < sourceCount ? width : sourceCount;
      transformed[y] = pixels < destinationCount ? pixels : destinationCount;
    }
    ASSERT_EQ(source.calls.size(), wantSource.size()) << "source rows fetched";
    for (size_t i = 0; i < wantSource.size(); ++i) {
      ASSERT_EQ(source.calls[i].y, wantSource[i].y) << "source fetch " << i;
      ASSERT_EQ(source.calls[i].x, wantSource[i].x) << "source fetch " << i;
      ASSERT_EQ(source.calls[i].access, 0) << "source fetch " << i;
    }
    ASSERT_EQ(destination.calls.size(), wantDestination.size()) << "destination rows fetched";
    for (size_t i = 0; i < wantDestination.size(); ++i) {
      ASSERT_EQ(destination.calls[i].y, wantDestination[i].y) << "destination fetch " << i;
      ASSERT_EQ(destination.calls[i].access, 1) << "destination fetch " << i;
    }
    for (int y = 0; y < kFrameRows; ++y) {
      const std::vector<uint8_t> got = destination.RowCopy(y);
      for (int i = 0; i < destinationRows[y] * bpp; ++i) {
        const int pixel = i / bpp;
        const bool written = transformed[y] > 0 && pixel >= left && pixel - left < transformed[y];
        const int levels = LevelsOfByte(dataType, rows, i % bpp);
        int want = 0xEE;
        if (written && levels != kUntouched) want = Posterized(levels, source.Row(y)[i]);
        ASSERT_EQ(got[i], want) << "row " << y << " byte " << i;
      }
    }
    ASSERT_EQ(Poster().endEffect(&context), 1);
  }
}

}  // namespace
