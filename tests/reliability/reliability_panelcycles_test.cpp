// tests/reliability/reliability_panelcycles_test.cpp
// A host that opens the parameter panel again and again: 1,000 cycles of FXBeginParms,
// settings fetched with FXGetParms and freed as a host frees them, slider and lock
// input through the real controls, and FXEndParms, leave no memory, GDI object or
// window behind. While each panel is open both "fxdialog" and "patch" are registered,
// and after its FXEndParms neither is: "fxdialog", registered at load, goes with the
// first panel's close and from then on lives from each panel's open to its close.
#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "dialog/panelids.h"
#include "tests/support/message_pump.h"
#include "tests/support/nothing_grew.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"
#include "tests/support/process_counts.h"

namespace {

const int kWarmUp = 20;
const int kCycles = 1000;
const uint32_t kDataTypes[] = {FX_TYPE_RGB, FX_TYPE_CMYK, FX_TYPE_GREY0, 7};

// The panel's settings as the host should see them: lock, then rows 1 to 4.
struct Settings {
  int lock;
  int rows[4];
  std::string Text() const {
    char text[64];
    snprintf(text, sizeof text, "%d %d %d %d %d", lock, rows[0], rows[1], rows[2], rows[3]);
    return text;
  }
};

bool PanelClassesRegistered(bool* fxdialog, bool* patch) {
  *fxdialog = ClassRegistered(Poster().module, "fxdialog");
  *patch = ClassRegistered(Poster().module, "patch");
  return *fxdialog && *patch;
}

class PanelCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pointer resting over the panel would make each cycle's WM_SETCURSOR differ.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }

  // One host cycle; the first thing that goes wrong stops the test.
  void Cycle(int n) {
    SCOPED_TRACE("cycle " + std::to_string(n));
    const uint32_t dataType = kDataTypes[n % 4];
    Settings want = {n % 3 == 0 ? 0 : 1, {2 + n % 200, 3 + n % 150, 4 + n % 100, 5 + n % 50}};
    FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, dataType);
    ASSERT_EQ(Poster().beginParms(&context, want.Text().c_str()), 1);
    HWND panel = host_.panel();
    ASSERT_NE(panel, nullptr);
    bool fxdialog = false, patch = false;
    ASSERT_TRUE(PanelClassesRegistered(&fxdialog, &patch))
        << "while the panel is open: fxdialog " << fxdialog << ", patch " << patch;
    DispatchQueuedMessages();
    ASSERT_EQ(ParmsTextOf(&context), want.Text());

    // The right-arrow key moves row 1's slider one step, and every row while locked.
    HWND track = GetDlgItem(panel, IDC_TRACK1);
    SendMessageA(track, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(track, WM_KEYUP, VK_RIGHT, 0);
    want.rows[0] += 1;
    if (want.lock)
      for (int& row : want.rows) row = want.rows[0];
    ASSERT_EQ(ParmsTextOf(&context), want.Text());

    // The lock box is enabled for colour images: a click flips it, and locking lines
    // every row up with row 1.
    if (dataType != FX_TYPE_GREY0) {
      SendMessageA(GetDlgItem(panel, IDC_LOCK), BM_CLICK, 0, 0);
      want.lock = !want.lock;
      if (want.lock)
        for (int& row : want.rows) row = want.rows[0];
      ASSERT_EQ(ParmsTextOf(&context), want.Text());
    }
    SendMessageA(track, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(track, WM_KEYUP, VK_LEFT, 0);
    want.rows[0] -= 1;
    if (want.lock)
      for (int& row : want.rows) row = want.rows[0];
    ASSERT_EQ(ParmsTextOf(&context), want.Text());
    DispatchQueuedMessages();

    ASSERT_EQ(Poster().endParms(&context), 1);
    EXPECT_EQ(context.parms, nullptr);
    EXPECT_EQ(host_.panel(), nullptr);
    PanelClassesRegistered(&fxdialog, &patch);
    ASSERT_FALSE(fxdialog || patch)
        << "after FXEndParms: fxdialog " << fxdialog << ", patch " << patch;
    DispatchQueuedMessages();
  }

  PanelHost host_;
};

TEST_F(PanelCycles, ThousandLeaveNothingBehind) {
  for (int n = 0; n < kWarmUp && !HasFatalFailure(); ++n) Cycle(n);
  ASSERT_FALSE(HasFatalFailure());
  const ProcessCounts before = TakeProcessCounts();
  for (int n = 0; n < kCycles && !HasFatalFailure(); ++n) Cycle(n);
  ASSERT_FALSE(HasFatalFailure());
  const ProcessCounts growth = CountsGrowth(before, TakeProcessCounts());
  printf("growth over %d panel cycles: %s\n", kCycles, Describe(growth).c_str());
  // A panel is 16 windows and a font; a leaked block per cycle would be 1,000 blocks.
  EXPECT_TRUE(NothingGrew(growth));
}

}  // namespace
