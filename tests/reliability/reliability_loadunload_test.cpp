// tests/reliability/reliability_loadunload_test.cpp
// A host that loads and unloads the module again and again: 500 LoadLibrary/FreeLibrary
// cycles, a panel opened and closed in every tenth, leave no GDI object, window class or
// window behind. The face objects exist exactly while the module is loaded. The window
// classes, seen as a host sees them: "fxdialog" is registered at load and goes when the
// first panel closes, and from then on exists from each panel's open to its close;
// "patch" exists only while a panel is open; neither is left after the unload.
#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>

#include <string>

#include "base/hostrecords.h"
#include "host/fxclient/fx_exports.h"
#include "tests/support/nothing_grew.h"
#include "tests/support/panel_host.h"
#include "tests/support/process_counts.h"

namespace {

const int kWarmUp = 3;
const int kCycles = 500;
const int kPanelEvery = 10;
const int kFaceObjects = 8;

class LoadUnload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame library stays loaded, as in a host; only the module comes and goes.
    frames_ = LoadLibraryA("TSWFRM40.dll");
    ASSERT_NE(frames_, nullptr);
    ASSERT_EQ(GetModuleHandleA("POSTER.dfx"), nullptr) << "the module is already loaded";
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  void TearDown() override { FreeLibrary(frames_); }

  void OpenAndClosePanel(HMODULE module, int n) {
    const FxExports m = BindFxExports(module);
    ASSERT_TRUE(MissingFxExports(m, FX_EXPORTS_PANEL).empty());
    FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, n % 2 ? FX_TYPE_CMYK : 0);
    ASSERT_EQ(m.beginParms(&context, "1 6 6 6 6"), 1);
    ASSERT_NE(host_.panel(), nullptr);
    PumpPanelMessages();
    char* text = m.getParms(&context);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1 6 6 6 6");
    HGLOBAL handle = GlobalHandle(text);
    GlobalUnlock(handle);
    GlobalFree(handle);
    EXPECT_EQ(m.endParms(&context), 1);
    EXPECT_EQ(host_.panel(), nullptr);
  }

  // One load and unload; the first thing that goes wrong stops the test. The first
  // panel of a process makes wine's own lasting objects (fonts, device contexts), so
  // the warm-up cycles do not count GDI objects across the unload.
  void Cycle(int n, bool warmUp = false) {
    SCOPED_TRACE("cycle " + std::to_string(n));
    const long gdiBefore = CountGdiObjects();
    HMODULE module = LoadLibraryA("POSTER.dfx");
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_EQ(CountGdiObjects() - gdiBefore, kFaceObjects) << "the face objects at load";
    EXPECT_TRUE(ClassRegistered(module, "fxdialog")) << "fxdialog while loaded";
    EXPECT_FALSE(ClassRegistered(module, "patch")) << "patch without a panel";
    if (n % kPanelEvery == 0) OpenAndClosePanel(module, n);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FreeLibrary(module));
    ASSERT_EQ(GetModuleHandleA("POSTER.dfx"), nullptr) << "the module stayed loaded";
    EXPECT_FALSE(ClassRegistered(module, "fxdialog")) << "fxdialog after unload";
    EXPECT_FALSE(ClassRegistered(module, "patch")) << "patch after unload";
    if (!warmUp) {
      ASSERT_EQ(CountGdiObjects(), gdiBefore) << "GDI objects left behind by the unload";
    }
  }

  HMODULE frames_ = nullptr;
  PanelHost host_;
};

TEST_F(LoadUnload, FiveHundredCyclesLeaveNothingBehind) {
  for (int n = 0; n < kWarmUp && !HasFatalFailure(); ++n) Cycle(n * kPanelEvery, true);
  ASSERT_FALSE(HasFatalFailure());
  const ProcessCounts before = TakeProcessCounts();
  for (int n = 0; n < kCycles && !HasFatalFailure(); ++n) Cycle(n);
  ASSERT_FALSE(HasFatalFailure());
  const ProcessCounts growth = CountsGrowth(before, TakeProcessCounts());
  printf("growth over %d load cycles: %s\n", kCycles, Describe(growth).c_str());
  EXPECT_TRUE(NothingGrew(growth, CommittedMemory::NotChecked));
}

// One load, step by step: what a host does, then which classes it can find.
TEST_F(LoadUnload, WindowClassesLiveAsTheModuleSays) {
  enum Step { Load, Open, Close, Unload };
  struct Row {
    const char* what;
    Step step;
    bool fxdialog, patch;
  };
  const Row rows[] = {
      {"at load", Load, true, false},
      {"a close before any panel", Close, true, false},
      {"the first panel open", Open, true, true},
      {"the first panel closed", Close, false, false},
      {"a close with no panel open", Close, false, false},
      {"the second panel open", Open, true, true},
      {"the second panel closed", Close, false, false},
      {"the third panel open", Open, true, true},
      {"the third panel closed", Close, false, false},
      {"after the unload", Unload, false, false},
  };
  HMODULE module = nullptr;
  FxExports m;
  FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    switch (row.step) {
      case Load:
        module = LoadLibraryA("POSTER.dfx");
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        m = BindFxExports(module);
        ASSERT_TRUE(MissingFxExports(m, FX_EXPORTS_PANEL).empty());
        break;
      case Open:
        ASSERT_EQ(m.beginParms(&context, "1 6 6 6 6"), 1);
        ASSERT_NE(host_.panel(), nullptr);
        PumpPanelMessages();
        break;
      case Close:
        EXPECT_EQ(m.endParms(&context), 1);
        EXPECT_EQ(host_.panel(), nullptr);
        break;
      case Unload:
        ASSERT_TRUE(FreeLibrary(module));
        ASSERT_EQ(GetModuleHandleA("POSTER.dfx"), nullptr) << "the module stayed loaded";
        break;
    }
    EXPECT_EQ(ClassRegistered(module, "fxdialog"), row.fxdialog);
    EXPECT_EQ(ClassRegistered(module, "patch"), row.patch);
  }
}

}  // namespace
