// tests/controls/controls_patch_input_test.cpp
// A patch driven by real pointer input: xdotool moves the X pointer and presses the
// button on the Xvfb display, and wine turns that into the patch's mouse messages.
// Every wait pumps messages and is bounded; the test holds the display's pointer
// alone (RESOURCE_LOCK in tests/controls/CMakeLists.txt).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/patch.h"
#include "tests/controls/controls_patchhost.h"
#include "tests/support/message_pump.h"
#include "tests/support/unix_command.h"

namespace {

const DWORD kWait = 5000;

class PatchRealInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PatchCaptured, 0);
    patch = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_TABSTOP, "r10,200,30", 201, 20, 20, 40, 30);
    ASSERT_NE(patch, nullptr);
    RECT r;
    GetWindowRect(patch, &r);
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Inside the parent, to the right of the patch.
    outside = {r.right + 40, centre.y};
    Xdotool("mousemove " + std::to_string(outside.x) + " " + std::to_string(outside.y));
  }
  void TearDown() override {
    // A failed step must not leave the button down for the next test.
    RunXdotool("mouseup 1");
    PumpFor(50);
  }
  void Xdotool(const std::string& args) {
    std::string error;
    int status = RunXdotool(args, kWait, &error);
    ASSERT_EQ(status, 0) << "xdotool " << args << ": " << error;
  }
  static std::string At(POINT p) {
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
  }
  PatchHost host{900, 700, 200, 120};
  HWND patch = nullptr;
  POINT centre = {}, outside = {};
};

TEST_F(PatchRealInput, PressMoveOutAndBackThenReleaseClicks) {
  Xdotool(At(centre) + " mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return PatchCaptured == 1; }, kWait)) << "the button press never arrived";
  EXPECT_EQ(GetCapture(), patch);
  EXPECT_EQ(PatchPointerInside, 1);

  Xdotool(At(outside));
  ASSERT_TRUE(PumpUntil([] { return PatchPointerInside == 0; }, kWait)) << "never saw the pointer leave";
  EXPECT_EQ(PatchCaptured, 1);
  Xdotool(At(centre));
  ASSERT_TRUE(PumpUntil([] { return PatchPointerInside == 1; }, kWait)) << "never saw the pointer return";
  EXPECT_TRUE(host.notes().empty());

  Xdotool("mouseup 1");
  ASSERT_TRUE(PumpUntil([&] { return !host.notes().empty(); }, kWait)) << "no click notification";
  PumpFor(100);
  ASSERT_EQ(host.notes().size(), 1u);
  EXPECT_EQ(host.notes()[0].id, 201);
  EXPECT_EQ(host.notes()[0].code, 0);
  EXPECT_EQ(host.notes()[0].centre, RGB(10, 200, 30)) << "drawn pressed at the click";
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PatchRealInput, ReleaseOutsideSendsNothing) {
  Xdotool(At(centre) + " mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return PatchCaptured == 1; }, kWait)) << "the button press never arrived";
  Xdotool(At(outside));
  ASSERT_TRUE(PumpUntil([] { return PatchPointerInside == 0; }, kWait)) << "never saw the pointer leave";
  Xdotool("mouseup 1");
  ASSERT_TRUE(PumpUntil([] { return PatchCaptured == 0; }, kWait)) << "the release never arrived";
  PumpFor(200);
  EXPECT_TRUE(host.notes().empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PatchRealInput, DoubleClickSendsClickThenDoubleClick) {
  Xdotool(At(centre) + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(PumpUntil([&] { return host.notes().size() >= 2; }, kWait))
      << "got " << host.notes().size() << " notifications";
  PumpFor(200);
  ASSERT_EQ(host.notes().size(), 2u);
  EXPECT_EQ(host.notes()[0].code, 0);
  EXPECT_EQ(host.notes()[1].code, 1);
  EXPECT_EQ(PatchCaptured, 0) << "the second click pressed the patch";
}

}  // namespace
