// tests/tone/tonemap_select_test.cpp
// Map creation and channel selection: the ink flip at every selection, move mode, and
// ids outside the eight channels.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "base/blocks.h"
#include "tests/support/global_calls.h"
#include "tone/tonemap.h"

namespace {

const std::vector<int32_t> kResetPoints = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
const std::vector<int32_t> kFlippedPoints = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

// The diagonal points in use, then (0, 0) in every other slot.
void ExpectDiagonal(const ToneCurve& curve, const std::vector<int32_t>& diagonal) {
  ASSERT_EQ(curve.numPoints, (int32_t)diagonal.size());
  for (int i = 0; i < TONE_MAX_POINTS; ++i) {
    int32_t want = i < (int)diagonal.size() ? diagonal[i] : 0;
    EXPECT_EQ(curve.points[i].x, want) << "point " << i;
    EXPECT_EQ(curve.points[i].y, want) << "point " << i;
  }
}

void ExpectIdentity(const ToneCurve& curve) {
  for (int v = 0; v < 256; ++v) ASSERT_EQ(curve.lut[v], v) << "input " << v;
}

// A curve as every reset leaves it, with the given orientation of its stored points.
void ExpectFresh(const ToneCurve& curve, int32_t flipped, const std::vector<int32_t>& diagonal) {
  EXPECT_EQ(curve.flipped, flipped);
  EXPECT_EQ(curve.levels, 256);
  EXPECT_EQ(curve.negative, 0);
  EXPECT_EQ(curve.threshold, 0);
  EXPECT_EQ(curve.contrast, 0);
  EXPECT_EQ(curve.brightness, 0);
  EXPECT_EQ(curve.autoRange, 0);
  EXPECT_EQ(curve.edited, 0);
  ExpectDiagonal(curve, diagonal);
  ExpectIdentity(curve);
}

bool SameCurve(const ToneCurve& a, const ToneCurve& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Field by field: the map's padding is not part of its state.
bool SameMap(const ToneMap& a, const ToneMap& b) {
  return memcmp(a.curves, b.curves, sizeof a.curves) == 0 && a.channel == b.channel;
}

class NewMap : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&map, 0xC3, sizeof map);
    ASSERT_EQ(ToneMapCreate(&map), &map);
  }
  ToneMap map;
};

TEST(Create, GivenStorageAndBlock) {
  ToneMap storage;
  memset(&storage, 0xC3, sizeof storage);
  ToneMap* block = ToneMapCreate(nullptr);
  ASSERT_NE(block, nullptr);
  ToneMap* maps[] = {ToneMapCreate(&storage), block};
  EXPECT_EQ(maps[0], &storage);
  for (ToneMap* map : maps) {
    SCOPED_TRACE(map == block ? "block" : "storage");
    EXPECT_EQ(map->channel, TONE_NONE);
    for (int c = 0; c < TONE_CURVES; ++c) {
      SCOPED_TRACE(c);
      ExpectFresh(map->curves[c], 0, kResetPoints);
    }
  }
  BlockFree(block);
}

// Without storage the map is one block; when that cannot be had, the result is null.
// Given storage needs no block at all.
TEST(Create, AllocationFails) {
  GlobalCallLog log{GetModuleHandleA(nullptr)};
  ASSERT_TRUE(log.installed());
  log.failAlloc = true;
  EXPECT_EQ(ToneMapCreate(nullptr), nullptr);
  ToneMap storage;
  EXPECT_EQ(ToneMapCreate(&storage), &storage);
  EXPECT_EQ(storage.channel, TONE_NONE);
  EXPECT_EQ(log.Of('A').size(), 1u);
  EXPECT_EQ(log.Live(), 0);
  log.failAlloc = false;
  ToneMap* block = ToneMapCreate(nullptr);
  ASSERT_NE(block, nullptr);
  BlockFree(block);
  EXPECT_EQ(log.Of('A').size(), 2u);
  EXPECT_EQ(log.Live(), 0);
}

// Every channel without move: its own curve, flipped for the inks only, channel kept.
TEST_F(NewMap, EachChannelWithoutMove) {
  for (uint16_t id = TONE_MASTER; id <= TONE_BLACK; ++id) {
    SCOPED_TRACE(id);
    ToneMap before = map;
    bool ink = id >= TONE_CYAN;
    ToneCurve* curve = ToneMapSelectChannel(&map, id, 0);
    ASSERT_EQ(curve, &map.curves[id - TONE_MASTER]);
    ExpectFresh(*curve, ink ? 1 : 0, ink ? kFlippedPoints : kResetPoints);
    EXPECT_EQ(map.channel, TONE_NONE);
    for (int c = 0; c < TONE_CURVES; ++c) {
      if (c == id - TONE_MASTER) continue;
      EXPECT_TRUE(SameCurve(map.curves[c], before.curves[c])) << c;
    }
  }
}

TEST_F(NewMap, BlackSelectedBuiltAndSelectedAgain) {
  ToneCurve* black = ToneMapSelectChannel(&map, TONE_BLACK, 0);
  ASSERT_EQ(black, &map.curves[7]);
  ExpectFresh(*black, 1, kFlippedPoints);
  EXPECT_EQ(map.channel, TONE_NONE);

  // The build works on the points flipped back and stores them flipped again.
  ToneCurveBuild(black);
  EXPECT_EQ(black->edited, 1);
  EXPECT_EQ(black->flipped, 1);
  ExpectDiagonal(*black, kFlippedPoints);
  ExpectIdentity(*black);

  // A second selection flips the stored points once more.
  EXPECT_EQ(ToneMapSelectChannel(&map, TONE_BLACK, 0), black);
  EXPECT_EQ(black->flipped, 1);
  ExpectDiagonal(*black, kResetPoints);
  EXPECT_EQ(map.channel, TONE_NONE);
}

// A colour channel clears the flag and leaves the stored points alone.
TEST_F(NewMap, ColourChannelClearsFlippedWithoutFlip) {
  map.curves[1].flipped = 1;
  map.curves[1].points[3] = {70, 90};
  map.curves[1].brightness = 5;
  ToneCurve* red = ToneMapSelectChannel(&map, TONE_RED, 0);
  ASSERT_EQ(red, &map.curves[1]);
  EXPECT_EQ(red->flipped, 0);
  EXPECT_EQ(red->points[3].x, 70);
  EXPECT_EQ(red->points[3].y, 90);
  EXPECT_EQ(red->brightness, 5);
}

const uint16_t kBadIds[] = {11409, 11400, 0, 11300, 11410, 65535};

TEST_F(NewMap, OutOfRangeIdsWithoutMoveChangeNothing) {
  // A map that is not fresh, so that a stray reset or flip would show.
  map.curves[0].levels = 4;
  ASSERT_NE(ToneMapSelectChannel(&map, TONE_GREEN, 1), nullptr);
  map.curves[2].brightness = 12;
  ASSERT_NE(ToneMapSelectChannel(&map, TONE_YELLOW, 0), nullptr);
  for (uint16_t id : kBadIds) {
    SCOPED_TRACE(id);
    ToneMap before = map;
    EXPECT_EQ(ToneMapSelectChannel(&map, id, 0), nullptr);
    EXPECT_TRUE(SameMap(before, map));
  }
}

// In move mode the source is reset and channel set before the id is checked.
TEST_F(NewMap, OutOfRangeIdWithMove) {
  const ToneCurve fresh = map.curves[3];
  for (uint16_t id : kBadIds) {
    SCOPED_TRACE(id);
    map.curves[0].levels = 4;
    map.curves[0].points[2].y = 90;
    ToneMap before = map;
    EXPECT_EQ(ToneMapSelectChannel(&map, id, 1), nullptr);
    EXPECT_EQ(map.channel, id);
    EXPECT_TRUE(SameCurve(map.curves[0], fresh));
    for (int c = 1; c < TONE_CURVES; ++c) EXPECT_TRUE(SameCurve(map.curves[c], before.curves[c]));
  }
  // The master is the source again: its reset state passes to red.
  map.curves[1].levels = 9;
  ToneCurve* red = ToneMapSelectChannel(&map, TONE_RED, 1);
  ASSERT_EQ(red, &map.curves[1]);
  EXPECT_TRUE(SameCurve(*red, fresh));
  EXPECT_EQ(map.channel, TONE_RED);
}

TEST_F(NewMap, CyanInMoveModeTakesTheMaster) {
  const ToneCurve fresh = map.curves[2];
  ToneCurve* master = &map.curves[0];
  master->levels = 4;
  master->brightness = 10;
  master->points[5].y = 140;
  ToneCurve edited = *master;

  ToneCurve* cyan = ToneMapSelectChannel(&map, TONE_CYAN, 1);
  ASSERT_EQ(cyan, &map.curves[4]);
  EXPECT_EQ(map.channel, TONE_CYAN);
  EXPECT_TRUE(SameCurve(*master, fresh)) << "master not reset";
  EXPECT_EQ(cyan->flipped, 1);
  EXPECT_EQ(cyan->levels, 4);
  EXPECT_EQ(cyan->brightness, -10);
  EXPECT_EQ(cyan->points[5].x, 255 - 128);
  EXPECT_EQ(cyan->points[5].y, 255 - 140);
  EXPECT_EQ(cyan->points[1].x, 255 - 230);

  // Built, the cyan curve gives the master's table and keeps its flipped points.
  ToneCurveBuild(&edited);
  ToneCurve stored = *cyan;
  ToneCurveBuild(cyan);
  EXPECT_EQ(memcmp(cyan->lut, edited.lut, sizeof edited.lut), 0);
  EXPECT_EQ(memcmp(cyan->points, stored.points, sizeof stored.points), 0);
  EXPECT_EQ(cyan->brightness, -10);
  for (int c = 1; c < TONE_CURVES; ++c) {
    if (c == 4) continue;
    EXPECT_TRUE(SameCurve(map.curves[c], fresh)) << c;
  }
}

}  // namespace
