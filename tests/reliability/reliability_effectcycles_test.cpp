// tests/reliability/reliability_effectcycles_test.cpp
// A host that applies the effect for hours: 100,000 cycles of FXBeginEffect,
// FXApplyEffect on a small frame and FXEndEffect, each with other level counts and
// each checked, leave no memory, GDI object or window behind.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "host/framelib/framelib.h"
#include "host/fxclient/effect_record.h"
#include "tests/support/nothing_grew.h"
#include "tests/support/poster_module.h"
#include "tests/support/posterized.h"
#include "tests/support/process_counts.h"

namespace {

const int kWarmUp = 1000;
const int kCycles = 100000;
const int kWidth = 3, kHeight = 2;

// Posterized(levels, value) for levels 0..256, worked out once.
struct Tables {
  uint8_t value[257][256];
  Tables() {
    for (int levels = 0; levels <= 256; ++levels)
      for (int v = 0; v < 256; ++v) value[levels][v] = static_cast<uint8_t>(Posterized(levels, v));
  }
};
const Tables kTables;

int FX NeverStop(int, int, int) { return 0; }

class EffectCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = CFrame::Create(kWidth, kHeight, FX_TYPE_RGB);
    destination_ = CFrame::Create(kWidth, kHeight, FX_TYPE_RGB);
    ASSERT_TRUE(source_ && destination_);
    for (size_t i = 0; i < source_->Stride() * kHeight; ++i)
      source_->Pixels()[i] = static_cast<uint8_t>(i * 23 + 7);
    context_ = WholeAreaEffectRecord(source_, destination_, FX_TYPE_RGB, kWidth, kHeight, NeverStop);
  }
  void TearDown() override {
    CFrame::Destroy(source_);
    CFrame::Destroy(destination_);
  }

  // One host cycle with level counts that change from cycle to cycle; the first
  // wrong result is described in *fault.
  bool Cycle(int n, std::string* fault) {
    const int red = 2 + n % 255, green = 2 + (n * 7) % 255, blue = 2 + (n * 13) % 255;
    char text[64];
    snprintf(text, sizeof text, "%d %d %d %d 8", n & 1, red, green, blue);
    memset(destination_->Pixels(), 0xEE, destination_->Stride() * kHeight);
    const PosterModule& m = Poster();
    int begun = m.beginEffect(&context_, text);
    int applied = m.applyEffect(&context_);
    void* during = context_.privateData;
    int ended = m.endEffect(&context_);
    if (begun != 1 || applied != 1 || ended != 1 || !during || context_.privateData) {
      *fault = std::string("cycle with \"") + text + "\": begin " + std::to_string(begun) +
               ", apply " + std::to_string(applied) + ", end " + std::to_string(ended);
      return false;
    }
    const int levels[3] = {blue, green, red};  // byte order of a pixel
    for (size_t i = 0; i < destination_->Stride() * kHeight; ++i) {
      int want = kTables.value[levels[i % 3]][source_->Pixels()[i]];
      if (destination_->Pixels()[i] != want) {
        *fault = std::string("cycle with \"") + text + "\": byte " + std::to_string(i) + " is " +
                 std::to_string(destination_->Pixels()[i]) + ", not " + std::to_string(want);
        return false;
      }
    }
    return true;
  }

  CFrame* source_ = nullptr;
  CFrame* destination_ = nullptr;
  FxEffectContext context_;
};

TEST_F(EffectCycles, HundredThousandLeaveNothingBehind) {
  std::string fault;
  for (int n = 0; n < kWarmUp; ++n) ASSERT_TRUE(Cycle(n, &fault)) << fault;
  const ProcessCounts before = TakeProcessCounts();
  for (int n = 0; n < kCycles; ++n) ASSERT_TRUE(Cycle(n, &fault)) << fault;
  const ProcessCounts growth = CountsGrowth(before, TakeProcessCounts());
  printf("growth over %d effect cycles: %s\n", kCycles, Describe(growth).c_str());
  // One leaked parameter block per cycle would be 100,000 blocks and 3.2 MB.
  EXPECT_TRUE(NothingGrew(growth));
}

}  // namespace
