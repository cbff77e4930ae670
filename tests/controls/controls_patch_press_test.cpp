// tests/controls/controls_patch_press_test.cpp
// The press state of the patch control, driven by real window messages sent to real
// patch windows: capture and focus, tracking, release with and without a click, double
// clicks, the space key, and presses ended by a destroyed patch.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/patch.h"
#include "tests/controls/controls_patchhost.h"
#include "tests/support/case_name.h"
#include "tests/support/message_pump.h"

namespace {

// Client size of the patches made here: inside means x 0 to 19 and y 0 to 15, and the centre pixel
// read below is (10, 8).
const int kW = 20, kH = 16;
const COLORREF kColourA = RGB(10, 200, 30);

// The WORD casts keep the low 16 bits, so negative coordinates survive: -3 travels as 0xFFFD,
// which reads back as -3 when taken as a signed word.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Sending runs the window procedure before it returns, so a check on the next line already sees
// the result without pumping messages.
void Send(HWND patch, UINT message, WPARAM wParam, LPARAM lParam) {
  SendMessageA(patch, message, wParam, lParam);
}

// Each test gets a fresh parent with two patches that differ in id, colour and place. Both report
// to the same host, so its notes tell which of them notified.
class PatchPress : public ::testing::Test {
 protected:
  void SetUp() override {
    // The press state is global, shared by the patches, so a press that outlived its test would
    // falsify the next one. This is checked before new patches exist.
    ASSERT_EQ(PatchCaptured, 0) << "a press left over from an earlier test";
    a = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_TABSTOP, "r10,200,30", 101, 10, 10, kW, kH);
    b = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_TABSTOP, "r0,0,255", 102, 50, 10, kW, kH);
    ASSERT_TRUE(a && b);
  }
  // The centre of a while it has the focus, so that a pressed look can show.
  COLORREF FocusedCentre(HWND patch) {
    COLORREF centre = CLR_INVALID;
    // The read may run more than once, so it assigns rather than accumulates, and it repaints with
    // RepaintNow because it must not pump messages.
    EXPECT_TRUE(WhileFocused(host.parent(), patch, [&] {
      RepaintNow(patch);
      centre = RawPixel(patch, kW / 2, kH / 2);
    })) << "another program kept the focus";
    return centre;
  }
  PatchHost host;
  HWND a = nullptr, b = nullptr;
};

TEST_F(PatchPress, MouseDownCapturesFocusesAndShowsThePressedLook) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(PatchCaptured, 1);
  EXPECT_EQ(PatchPointerInside, 1);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(FocusedCentre(a), GetSysColor(COLOR_3DHILIGHT));
  // A press by itself tells the parent nothing; notifications come with the release.
  EXPECT_TRUE(host.notes().empty());
}

TEST_F(PatchPress, PointerLeavingAndReturningFlipsTheLook) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // Right and bottom edges lie outside; coordinates are signed.
  struct Step { int x, y, inside; } steps[] = {
      {kW, 5, 0}, {-3, 5, 0}, {5, -1, 0}, {kW - 1, kH - 1, 1}, {5, kH, 0}, {0, 0, 1}};
  // The press outlives every step; just the inside flag and the look change. (20, 5) is the first
  // x past the right edge, (19, 15) is the last pixel inside, and (5, 16) is one row too low.
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(s.x, s.y));
    EXPECT_EQ(PatchPointerInside, s.inside);
    EXPECT_EQ(PatchCaptured, 1);
    EXPECT_EQ(FocusedCentre(a), s.inside ? GetSysColor(COLOR_3DHILIGHT) : kColourA);
  }
  EXPECT_TRUE(host.notes().empty());
}

TEST_F(PatchPress, ReleaseInsideRepaintsUnpressedThenNotifiesAClick) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // Leaving and coming back before the release still makes a click: what counts is where the
  // pointer is when the button goes up.
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(-3, 5));
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(6, 6));
  Send(a, WM_LBUTTONUP, 0, At(6, 6));
  ASSERT_EQ(host.notes().size(), 1u);
  // The parent fills this record while it handles WM_COMMAND, so its fields prove an order: the
  // unpressed look was painted and the capture given up before the notification was sent.
  const PatchNote& note = host.notes()[0];
  EXPECT_EQ(note.id, 101);
  EXPECT_EQ(note.code, 0);
  EXPECT_EQ(note.patch, a);
  EXPECT_EQ(note.centre, kColourA) << "drawn pressed when the parent heard of the click";
  EXPECT_EQ(note.captured, 0);
  EXPECT_EQ(note.capture, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PatchPress, ReleaseOutsideNotifiesNothing) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(kW + 10, 5));
  Send(a, WM_LBUTTONUP, 0, At(kW + 10, 5));
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(host.notes().empty());
  // Without a press a release does nothing either.
  Send(a, WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_TRUE(host.notes().empty());
}

// Follows the order in which Windows reports a double click to a CS_DBLCLKS class: down, up,
// double click, up.
TEST_F(PatchPress, DoubleClickNotifiesCodeOneWithoutAPress) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  Send(a, WM_LBUTTONUP, 0, At(5, 5));
  Send(a, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // This release finds no press to end, so the notes stop at two: code 0 for the first click and
  // code 1 for the double click.
  Send(a, WM_LBUTTONUP, 0, At(5, 5));
  ASSERT_EQ(host.notes().size(), 2u);
  EXPECT_EQ(host.notes()[0].code, 0);
  EXPECT_EQ(host.notes()[1].code, 1);
  EXPECT_EQ(host.notes()[1].id, 101);
  EXPECT_EQ(host.notes()[1].patch, a);
}

TEST_F(PatchPress, SpaceKeyPressesOnceAndItsReleaseClicks) {
  // The empty read gives a the focus through the helper, before the key messages are sent straight
  // to it.
  ASSERT_TRUE(WhileFocused(host.parent(), a, [] {}));
  // Bit 30 of lParam is clear, which marks a key that was up before. The repeat below sets it
  // (0x40390001).
  Send(a, WM_KEYDOWN, VK_SPACE, 0x00390001);
  EXPECT_EQ(PatchCaptured, 1);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(FocusedCentre(a), GetSysColor(COLOR_3DHILIGHT));
  // A repeat is no new press: it would bring PatchPointerInside back.
  Send(a, WM_MOUSEMOVE, 0, At(-5, -5));
  // The pointer has to count as outside first, or a repeat that started a new press would leave
  // the flag at 1 and go unnoticed.
  ASSERT_EQ(PatchPointerInside, 0);
  Send(a, WM_KEYDOWN, VK_SPACE, 0x40390001);
  EXPECT_EQ(PatchPointerInside, 0);
  Send(a, WM_MOUSEMOVE, 0, At(5, 5));
  // Other keys neither press nor release.
  Send(a, WM_KEYUP, VK_RETURN, 0xC01C0001);
  EXPECT_EQ(PatchCaptured, 1);
  Send(a, WM_KEYUP, VK_SPACE, 0xC0390001);
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(host.notes().size(), 1u);
  EXPECT_EQ(host.notes()[0].code, 0);
  EXPECT_EQ(host.notes()[0].centre, kColourA);
}

// A key release is not matched to the patch or the device that began the press: the mouse presses
// a, the space key is released on b, and the shared state still ends.
TEST_F(PatchPress, SpaceReleaseEndsAMousePress) {
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  Send(b, WM_KEYUP, VK_SPACE, 0xC0390001);
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // The releasing patch is the one that notifies.
  ASSERT_EQ(host.notes().size(), 1u);
  EXPECT_EQ(host.notes()[0].patch, b);
  EXPECT_EQ(host.notes()[0].id, 102);
}

// The pass that destroys a must come last, since the first pass still needs it as the pressed
// patch.
TEST_F(PatchPress, DestroyingAnyPatchEndsThePressSilently) {
  for (int destroyPressed = 0; destroyPressed < 2; ++destroyPressed) {
    SCOPED_TRACE(destroyPressed ? "the pressed patch" : "another patch");
    HWND c = host.AddPatch(WS_CHILD | WS_VISIBLE, "r1,1,1", 103, 90, 10, kW, kH);
    Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ASSERT_EQ(PatchCaptured, 1);
    // In the first pass the destroyed patch does not own the capture, yet a has to lose both the
    // press and the capture.
    DestroyWindow(destroyPressed ? a : c);
    EXPECT_EQ(PatchCaptured, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The release goes to a patch that still exists and must find no press left, so no click is
    // reported.
    Send(destroyPressed ? b : a, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_TRUE(host.notes().empty());
    if (!destroyPressed) DestroyWindow(c);
  }
}

struct NoSpaceCase {
  const char* name;
  DWORD style;
};

class SpaceIgnored : public ::testing::TestWithParam<NoSpaceCase> {
 protected:
  PatchHost host;
};

// Neither half of the keystroke may have an effect: the key down takes no capture, and the key up
// sends no notification.
TEST_P(SpaceIgnored, SpaceKeyNeverPresses) {
  HWND patch = host.AddPatch(GetParam().style, "", 104, 10, 10, kW, kH);
  Send(patch, WM_KEYDOWN, VK_SPACE, 0x00390001);
  EXPECT_EQ(PatchCaptured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  Send(patch, WM_KEYUP, VK_SPACE, 0xC0390001);
  EXPECT_TRUE(host.notes().empty());
}

// Flat and Disabled each add one style bit to an ordinary tab-stop child, so a failure points at
// that bit.
INSTANTIATE_TEST_SUITE_P(
    Styles, SpaceIgnored,
    ::testing::Values(NoSpaceCase{"Flat", WS_CHILD | WS_VISIBLE | WS_TABSTOP | PATCH_FLAT},
                      NoSpaceCase{"Disabled", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED},
                      NoSpaceCase{"PanelPatch", 0x58010001}),
    CaseName<NoSpaceCase>);

// Counterpart of the Flat case above: PATCH_FLAT shuts out the space key but leaves mouse clicks
// working.
TEST_F(PatchPress, MouseStillPressesAFlatPatch) {
  HWND flat = host.AddPatch(WS_CHILD | WS_VISIBLE | PATCH_FLAT, "", 105, 90, 10, kW, kH);
  Send(flat, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(GetCapture(), flat);
  Send(flat, WM_LBUTTONUP, 0, At(5, 5));
  ASSERT_EQ(host.notes().size(), 1u);
  EXPECT_EQ(host.notes()[0].id, 105);
}

// Results of the messages that answer something other than DefWindowProc would.
TEST_F(PatchPress, MessageResults) {
  struct Row { const char* name; UINT message; WPARAM wParam; LRESULT result; } rows[] = {
      {"WM_ERASEBKGND", WM_ERASEBKGND, 0, 1},
      {"WM_GETDLGCODE", WM_GETDLGCODE, 0, DLGC_WANTARROWS},
      {"WM_KEYDOWN left", WM_KEYDOWN, VK_LEFT, 0},
      {"WM_SETFONT", WM_SETFONT, 0, 0},
      {"WM_PALETTECHANGED", WM_PALETTECHANGED, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HDC dc = GetDC(a);
    // An erase request carries a device context in wParam, which the table cannot hold, so the
    // row's 0 is replaced here.
    WPARAM wParam = r.message == WM_ERASEBKGND ? reinterpret_cast<WPARAM>(dc) : r.wParam;
    EXPECT_EQ(SendMessageA(a, r.message, wParam, 0), r.result);
    ReleaseDC(a, dc);
  }
  // The background is never erased: the fill stays after an erase request.
  RepaintNow(a);
  HDC dc = GetDC(a);
  SendMessageA(a, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_EQ(GetPixel(dc, kW / 2, kH / 2), kColourA);
  ReleaseDC(a, dc);
}

// During a press the patch paints only when the pointer crosses its edge.
int paints = 0;
// The patch's own procedure, kept at file level because a window procedure gets no context of its
// own. It must be set before a message reaches CountPaints.
WNDPROC patchProc = nullptr;
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++paints;
  // CallWindowProcA is needed because the value that SetWindowLongPtrA returned may be a handle
  // rather than a callable address.
  return CallWindowProcA(patchProc, window, message, wParam, lParam);
}

TEST_F(PatchPress, TrackingRepaintsOnlyAtTheEdge) {
  patchProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
  Send(a, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // Paints caused by the press itself are left out of the count.
  paints = 0;
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(6, 5));
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(7, 9));
  EXPECT_EQ(paints, 0);
  // Leaving at x = 21 paints once, moving on to 29 adds nothing, and returning to 3 makes the
  // count 2. No messages are pumped, so the paint happens within the move message.
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(kW + 1, 5));
  EXPECT_EQ(paints, 1);
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(kW + 9, 5));
  EXPECT_EQ(paints, 1);
  Send(a, WM_MOUSEMOVE, MK_LBUTTON, At(3, 3));
  EXPECT_EQ(paints, 2);
  Send(a, WM_LBUTTONUP, 0, At(3, 3));
  SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(patchProc));
}

// Uses no PatchHost, because its constructor registers the class and the first call here would
// then fail.
TEST(PatchClass, RegisteringTwiceFailsTheSecondTime) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  ATOM first = RegisterPatchClass(self);
  ASSERT_NE(first, 0);
  // Cleared so that the error read below can only come from the second registration.
  SetLastError(0);
  EXPECT_EQ(RegisterPatchClass(self), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSA wc = {};
  ASSERT_TRUE(GetClassInfoA(self, "patch", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  // These four bytes hold the colour word that the panel tests read with GetWindowLongA(patch, 0).
  EXPECT_EQ(wc.cbWndExtra, 4);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_TRUE(UnregisterPatchClass(self));
  EXPECT_FALSE(UnregisterPatchClass(self));
  // Unregistering must leave nothing behind that blocks a new registration. The last call removes
  // the class again, so that a later PatchHost can register it.
  ASSERT_NE(RegisterPatchClass(self), 0) << "registers again once unregistered";
  EXPECT_TRUE(UnregisterPatchClass(self));
}

}  // namespace
