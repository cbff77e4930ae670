// tests/reliability/reliability_exhaustion_test.cpp
// Real memory exhaustion: with the process's address space taken and its global heap
// drained until GlobalAlloc fails, every entry point that needs a block fails cleanly
// (result 0 or null, records and image untouched, no panel, no progress), and once the
// memory is given back everything works again. Nothing may allocate while the memory is
// held, not even the test, so results are kept in plain variables and checked after.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "host/framelib/framelib.h"
#include "host/fxclient/effect_record.h"
#include "tests/support/address_space.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"
#include "tests/support/process_counts.h"

namespace {

const int kWidth = 4, kHeight = 3;
int progressReports = 0;

int FX CountProgress(int, int, int) {
  ++progressReports;
  return 0;
}

// What the entry points did while no memory could be had.
struct EffectStarved {
  ExhaustionReport taken;
  bool allocFailedFirst, allocFailedLast;
  int beginFresh;
  void* freshPrivate;
  int applyFresh;
  int applyHeld;
  void* heldPrivateAfter;
  int reportsDuringApply;
  int beginParms;
  PosterizeParms* parmsAfter;
  HWND panelAfter;
  bool patchClassAfter;
  long windowsBefore, windowsAfter;
  int beginHeld;
  void* heldPrivateAfterBegin;
};

struct TextStarved {
  ExhaustionReport taken;
  bool allocFailedFirst, allocFailedLast;
  char* text;
};

class Exhaustion : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = CFrame::Create(kWidth, kHeight, FX_TYPE_RGB);
    destination_ = CFrame::Create(kWidth, kHeight, FX_TYPE_RGB);
    ASSERT_TRUE(source_ && destination_);
    for (size_t i = 0; i < Bytes(); ++i) source_->Pixels()[i] = static_cast<uint8_t>(i * 29);
    memset(destination_->Pixels(), 0xEE, Bytes());
  }
  void TearDown() override {
    ReleaseMemory();  // in case a check stopped the test while the memory was held
    CFrame::Destroy(source_);
    CFrame::Destroy(destination_);
  }
  size_t Bytes() const { return source_->Stride() * kHeight; }
  FxEffectContext EffectRecord() const {
    return WholeAreaEffectRecord(source_, destination_, FX_TYPE_RGB, kWidth, kHeight,
                                 CountProgress);
  }
  std::vector<uint8_t> DestinationBytes() const {
    return std::vector<uint8_t>(destination_->Pixels(), destination_->Pixels() + Bytes());
  }

  CFrame* source_ = nullptr;
  CFrame* destination_ = nullptr;
  PanelHost host_;
};

// Runs with no memory to be had; touches nothing that allocates.
void StarveEffectAndPanel(const PosterModule& m, FxEffectContext* fresh, FxEffectContext* held,
                          FxParmsContext* parms, HWND host, EffectStarved* out) {
  out->windowsBefore = CountProcessWindows();
  out->taken = ExhaustMemory();
  out->allocFailedFirst = GlobalAllocFails();

  out->beginFresh = m.beginEffect(fresh, "1 4 4 4 4");
  out->freshPrivate = fresh->privateData;
  out->applyFresh = m.applyEffect(fresh);

  progressReports = 0;
  out->applyHeld = m.applyEffect(held);
  out->heldPrivateAfter = held->privateData;
  out->reportsDuringApply = progressReports;

  out->beginParms = m.beginParms(parms, nullptr);
  out->parmsAfter = parms->parms;

  out->allocFailedLast = GlobalAllocFails();
  // Last, because it frees a block first: the new one may or may not fit in its place.
  out->beginHeld = m.beginEffect(held, "1 4 4 4 4");
  out->heldPrivateAfterBegin = held->privateData;
  ReleaseMemory();
  // Looked at afterwards: the system's own look-ups may need memory.
  out->panelAfter = FindWindowExA(host, nullptr, "#32770", nullptr);
  out->patchClassAfter = ClassRegistered(m.module, "patch");
  out->windowsAfter = CountProcessWindows();
}

void StarveText(const PosterModule& m, FxParmsContext* parms, TextStarved* out) {
  out->taken = ExhaustMemory();
  out->allocFailedFirst = GlobalAllocFails();
  out->text = m.getParms(parms);
  out->allocFailedLast = GlobalAllocFails();
  ReleaseMemory();
}

TEST_F(Exhaustion, EffectAndPanelFailCleanlyThenWorkAgain) {
  const PosterModule& m = Poster();
  FxEffectContext fresh = EffectRecord();
  FxEffectContext held = EffectRecord();
  ASSERT_EQ(m.beginEffect(&held, "1 4 4 4 4"), 1);
  void* const block = held.privateData;
  FxParmsContext parms = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  const std::vector<uint8_t> untouched = DestinationBytes();

  EffectStarved s = {};
  StarveEffectAndPanel(m, &fresh, &held, &parms, host_.host(), &s);
  printf("held %ld chunks (%lld MB) and %ld global blocks (%lld bytes)\n", s.taken.regions,
         s.taken.regionBytes >> 20, s.taken.globalBlocks, s.taken.globalBytes);

  ASSERT_TRUE(s.allocFailedFirst) << "GlobalAlloc still worked after taking the memory";
  ASSERT_TRUE(s.allocFailedLast) << "GlobalAlloc worked again before the memory was released";
  EXPECT_EQ(s.beginFresh, 0);
  EXPECT_EQ(s.freshPrivate, nullptr);
  EXPECT_EQ(s.applyFresh, 0) << "FXApplyEffect after a failed FXBeginEffect";
  EXPECT_EQ(s.applyHeld, 0) << "FXApplyEffect without a tone map";
  EXPECT_EQ(s.heldPrivateAfter, block) << "privateData was not left as it was";
  EXPECT_EQ(s.reportsDuringApply, 0) << "progress was reported without a tone map";
  EXPECT_EQ(DestinationBytes(), untouched) << "the image was touched without a tone map";
  EXPECT_EQ(s.beginParms, 0);
  EXPECT_EQ(s.parmsAfter, nullptr);
  EXPECT_EQ(s.panelAfter, nullptr) << "a panel was made without a parameter block";
  EXPECT_FALSE(s.patchClassAfter);
  EXPECT_EQ(s.windowsAfter, s.windowsBefore);
  EXPECT_EQ(s.beginHeld != 0, s.heldPrivateAfterBegin != nullptr)
      << "FXBeginEffect's result and privateData disagree";

  // With the memory back, the same records work.
  ASSERT_EQ(m.beginEffect(&fresh, "1 4 4 4 4"), 1);
  ASSERT_EQ(m.beginEffect(&held, "1 2 2 2 2"), 1);
  progressReports = 0;
  EXPECT_EQ(m.applyEffect(&held), 1);
  EXPECT_EQ(progressReports, kHeight);
  for (size_t i = 0; i < Bytes(); ++i)
    ASSERT_EQ(destination_->Pixels()[i], source_->Pixels()[i] < 128 ? 0 : 255) << "byte " << i;
  EXPECT_EQ(m.applyEffect(&fresh), 1);
  EXPECT_EQ(m.endEffect(&fresh), 1);
  EXPECT_EQ(m.endEffect(&held), 1);
  ASSERT_EQ(m.beginParms(&parms, "1 5 5 5 5"), 1);
  EXPECT_NE(host_.panel(), nullptr);
  char* text = m.getParms(&parms);
  EXPECT_STREQ(text, "1 5 5 5 5");
  FreeHostText(text);
  EXPECT_EQ(m.endParms(&parms), 1);
  EXPECT_EQ(host_.panel(), nullptr);
}

TEST_F(Exhaustion, SettingsTextFailsCleanlyThenWorksAgain) {
  const PosterModule& m = Poster();
  FxParmsContext parms = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_CMYK);
  ASSERT_EQ(m.beginParms(&parms, "0 3 4 5 6"), 1);
  PumpPanelMessages();

  TextStarved s = {};
  StarveText(m, &parms, &s);

  ASSERT_TRUE(s.allocFailedFirst) << "GlobalAlloc still worked after taking the memory";
  ASSERT_TRUE(s.allocFailedLast) << "GlobalAlloc worked again before the memory was released";
  EXPECT_EQ(s.text, nullptr) << "FXGetParms without memory for the text";
  FreeHostText(s.text);

  char* text = m.getParms(&parms);
  EXPECT_STREQ(text, "0 3 4 5 6");
  FreeHostText(text);
  EXPECT_EQ(m.endParms(&parms), 1);
  EXPECT_EQ(parms.parms, nullptr);
}

}  // namespace
