// tests/dialog/dialog_controls_test.cpp
// The panel's control operations on real controls outside a panel: a trackbar set up
// from its own window text, missing controls, enabling, and a second CreatePanel.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "base/module.h"
#include "dialog/panel.h"
#include "dialog/panelcontrols.h"
#include "dialog/panelids.h"
#include "dialog/slider.h"
#include "tests/support/case_name.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"
#include "tests/support/process_counts.h"

namespace {

enum { TRACK_ID = 500, MISSING_ID = 501 };

// The controls are direct children of the host window, which the tests pass where the control
// functions expect a panel.
class Controls : public ::testing::Test {
 protected:
  // The panel code linked into this test works with the loaded module; the last test looks up the
  // dialog class under this same instance.
  void SetUp() override { ModuleInstance = Poster().module; }
  HWND Add(const char* cls, const char* text, DWORD style, int id) {
    // The id also picks the row: 500 % 8 is 4, so that control sits at y = 130.
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10 + 30 * (id % 8),
                           200, 24, host_.host(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }
  PanelHost host_;
};

struct SetupCase {
  const char* name;
  const char* text;
  int lineSize;
  int ticFrequency;  // 0: not checked
};

class TrackbarSetup : public Controls, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(TrackbarSetup, LineSizeAndTicksFromTheText) {
  const SetupCase& c = GetParam();
  HWND trackbar = Add(TRACKBAR_CLASSA, c.text, TBS_AUTOTICKS, TRACK_ID);
  ASSERT_NE(trackbar, nullptr);
  // Values that only survive when the text leaves them alone.
  SendMessageA(trackbar, TBM_SETLINESIZE, 0, 7);
  SendMessageA(trackbar, TBM_SETTICFREQ, 9, 0);
  EXPECT_EQ(SetupTrackbar(host_.host(), TRACK_ID, 5, 1, 256), 1);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETLINESIZE, 0, 0), c.lineSize);
  if (c.ticFrequency) {
    // Tick 0 is the first one after the minimum, so it sits at 1 plus the frequency: 26 for a
    // frequency of 25.
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETTIC, 0, 0), 1 + c.ticFrequency);
  }
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), 256);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), 5);
  DestroyWindow(trackbar);
}

// The fourth token gives the line size, and the smaller nonzero value of the fifth and sixth gives
// the tick frequency. "0 0 256 4 10 20" yields 4 and 10, while "25 0" at the end yields 25. A
// quoted token counts as one even with a space in it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrackbarSetup,
    ::testing::Values(SetupCase{"Template", "0 0 256 1 25 0", 1, 25},
                      SetupCase{"SmallerOfTheTwo", "0 0 256 4 10 20", 4, 10},
                      SetupCase{"SecondIsSmaller", "0 0 256 2 30 5", 2, 5},
                      SetupCase{"FirstZeroTakesSecond", "0 0 256 3 0 7", 3, 7},
                      SetupCase{"QuotedFirstToken", "\"x y\" 1 2 5 40 30", 5, 30},
                      SetupCase{"NoLineSizeMeansOne", "0 0 256", 1, 0},
                      // An empty text sends neither: the values set before stay.
                      SetupCase{"EmptyTextSetsNothing", "", 7, 9}),
    CaseName<SetupCase>);

// A missing control makes these calls return 0. For GetTrackbarPos that cannot be mistaken for a
// position here, as the sliders' range starts at 1.
TEST_F(Controls, MissingControlsAreSkipped) {
  EXPECT_EQ(SetupTrackbar(host_.host(), MISSING_ID, 5, 1, 256), 0);
  EXPECT_EQ(SetTrackbarPos(host_.host(), MISSING_ID, 5), 0);
  EXPECT_EQ(GetTrackbarPos(host_.host(), MISSING_ID), 0);
  EXPECT_EQ(EnableControl(host_.host(), MISSING_ID, 1), 0);
  SetPatchColor(host_.host(), MISSING_ID, 1, 2, 3);  // must not fault
}

// The result is 1 when the state is already right, otherwise what EnableWindow returns, which is
// nonzero if the control was disabled before. Disabling an enabled control therefore gives 0, the
// same as a missing control.
TEST_F(Controls, EnableControlChangesOnlyWhatDiffers) {
  HWND button = Add("button", "b", BS_PUSHBUTTON, TRACK_ID);
  EXPECT_EQ(EnableControl(host_.host(), TRACK_ID, 1), 1);  // already enabled
  EXPECT_TRUE(IsWindowEnabled(button));
  EXPECT_EQ(EnableControl(host_.host(), TRACK_ID, 0), 0);  // EnableWindow: was enabled
  EXPECT_FALSE(IsWindowEnabled(button));
  EXPECT_EQ(EnableControl(host_.host(), TRACK_ID, 0), 1);  // already disabled
  EXPECT_NE(EnableControl(host_.host(), TRACK_ID, 1), 0);  // EnableWindow: was disabled
  EXPECT_TRUE(IsWindowEnabled(button));
  DestroyWindow(button);
}

TEST_F(Controls, SecondCreatePanelLeavesTheFirstAlone) {
  FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  ASSERT_EQ(FXBeginParms(&context, "0 3 4 5 6"), 1);
  HWND panel = PanelWindow;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(ClassRegistered(ModuleInstance, "fxdialog"));
  // With a panel open the call must return 0 and leave PanelWindow, the window count and the
  // read-outs as they were.
  EXPECT_EQ(CreatePanel(&context, DlgProc), 0);
  EXPECT_EQ(PanelWindow, panel);
  EXPECT_EQ(host_.panelCount(), 1);
  // The text holds the lock flag first and then the four levels, so the second read-out shows 4.
  EXPECT_EQ(WindowTextOf(GetDlgItem(panel, IDC_READOUT2)), "4");
  // Ending has to undo everything the opening set up: the window, the global handle, the class and
  // the parameter block.
  EXPECT_EQ(FXEndParms(&context), 1);
  EXPECT_EQ(PanelWindow, nullptr);
  EXPECT_FALSE(ClassRegistered(ModuleInstance, "fxdialog"));
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(context.parms, nullptr);
}

}  // namespace
