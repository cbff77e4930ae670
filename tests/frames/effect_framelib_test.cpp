// tests/frames/effect_framelib_test.cpp
// The frame library stand-in that the effect tests and the host run on: frame layout,
// what BuildLine answers (pointer and count) at the edges and under row limits, the
// call hook, and HSLtoRGB on the primaries and the grey axis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/framelib/framelib.h"

namespace {

TEST(FrameLib, LayoutPerDataType) {
  const struct {
    int dataType, bytesPerPixel;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("data type " + std::to_string(c.dataType));
    EXPECT_EQ(CFrame::BytesPerPixel(c.dataType), c.bytesPerPixel);
    CFrame* frame = CFrame::Create(5, 3, c.dataType);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 5);
    EXPECT_EQ(frame->Height(), 3);
    EXPECT_EQ(frame->DataType(), c.dataType);
    EXPECT_EQ(frame->Stride(), (size_t)(5 * c.bytesPerPixel));
    for (size_t i = 0; i < frame->Stride() * 3; ++i) ASSERT_EQ(frame->Pixels()[i], 0);
    CFrame::Destroy(frame);
  }
  EXPECT_EQ(CFrame::Create(0, 3, 0), nullptr);
  EXPECT_EQ(CFrame::Create(3, -1, 0), nullptr);
  EXPECT_EQ(CFrame::Create(0x10000, 0x10000, 4), nullptr);
  CFrame::Destroy(nullptr);
}

struct Call {
  int x, y, access, count;
};

void LogCall(void* user, int x, int y, int access, int count) {
  static_cast<std::vector<Call>*>(user)->push_back(Call{x, y, access, count});
}

TEST(FrameLib, BuildLineAnswers) {
  CFrame* frame = CFrame::Create(5, 3, 3);
  ASSERT_NE(frame, nullptr);
  std::vector<Call> log;
  frame->SetLineHook(&LogCall, &log);
  const struct {
    const char* name;
    int limitRow, limit;  // SetLineLimit before the call (-2: none)
    int x, y, access, wanted;
    int count;   // answered
    int offset;  // bytes from Pixels() of the answer (-1: null)
  } cases[] = {
      {"WholeRow", -2, 0, 0, 1, 0, 5, 5, 15},
      {"FromColumn2", -2, 0, 2, 1, 1, 5, 3, 21},
      {"MoreThanTheRow", -2, 0, 1, 2, 0, 99, 4, 33},
      {"RightOfTheFrame", -2, 0, 5, 0, 0, 1, 0, -1},
      {"LeftOfTheFrame", -2, 0, -1, 0, 0, 5, 0, -1},
      {"AboveTheFrame", -2, 0, 0, -1, 0, 5, 0, -1},
      {"BelowTheFrame", -2, 0, 0, 3, 1, 5, 0, -1},
      {"LimitedRow", 1, 2, 0, 1, 0, 5, 2, 15},
      {"LimitPastTheEnd", 1, 2, 4, 1, 0, 5, 1, 27},
      {"OtherRowUnlimited", 1, 2, 0, 0, 0, 5, 5, 0},
      {"NoRow", 1, 0, 0, 1, 1, 5, 0, -1},
      {"LimitRemoved", 1, -1, 0, 1, 0, 5, 5, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.limitRow != -2) frame->SetLineLimit(c.limitRow, c.limit);
    log.clear();
    int count = c.wanted;
    unsigned char* row = frame->BuildLine(c.x, c.y, c.access, &count);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(row, c.offset < 0 ? nullptr : frame->Pixels() + c.offset);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].x, c.x);
    EXPECT_EQ(log[0].y, c.y);
    EXPECT_EQ(log[0].access, c.access);
    EXPECT_EQ(log[0].count, c.count);
  }
  CFrame::Destroy(frame);
}

TEST(FrameLib, HslToRgb) {
  const struct {
    int h, s, l;
    int blue, green, red;
  } cases[] = {
      {77, 0, 200, 200, 200, 200},  // no saturation: grey at the lightness
      {0, 0, 0, 0, 0, 0},       {200, 255, 0, 0, 0, 0},       {10, 255, 255, 255, 255, 255},
      {0, 255, 127, 0, 0, 254},     // red
      {64, 255, 127, 0, 254, 127},  // a quarter turn: yellow-green
      {128, 255, 127, 254, 254, 0}, // half a turn: cyan
      {192, 255, 127, 254, 0, 127}, // three quarters: violet
      {0, 255, 128, 1, 1, 255},     // lighter red
      {0, 128, 191, 159, 159, 223},  // half saturated light red
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("hsl " + std::to_string(c.h) + " " + std::to_string(c.s) + " " +
                 std::to_string(c.l));
    _rgb out = {7, 7, 7};
    HSLtoRGB((unsigned char)c.h, (unsigned char)c.s, (unsigned char)c.l, &out);
    EXPECT_EQ(out.blue, c.blue);
    EXPECT_EQ(out.green, c.green);
    EXPECT_EQ(out.red, c.red);
  }
}

}  // namespace
