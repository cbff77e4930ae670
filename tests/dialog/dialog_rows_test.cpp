// tests/dialog/dialog_rows_test.cpp
// Moving the panel's sliders and clicking its lock box through the real trackbar and
// button controls: which fields, sliders and read-outs follow, the notification codes
// the panel receives, and the text FXGetParms hands out after every step.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "dialog/panelids.h"
#include "tests/support/case_name.h"
#include "tests/support/command_recorder.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"

namespace {

const int kTrackbars[4] = {IDC_TRACK1, IDC_TRACK2, IDC_TRACK3, IDC_TRACK4};
const int kReadouts[4] = {IDC_READOUT1, IDC_READOUT2, IDC_READOUT3, IDC_READOUT4};

class PanelInput : public PanelFixture {
 protected:
  std::string Text() { return ParmsTextOf(&context_); }
  // The four read-outs and the four slider positions, in panel order.
  std::string Rows() {
    std::string rows;
    for (int r = 0; r < 4; ++r) {
      if (r) rows += " ";
      rows += WindowTextOf(Item(kReadouts[r])) + "/" +
              std::to_string(SendMessageA(Item(kTrackbars[r]), TBM_GETPOS, 0, 0));
    }
    return rows;
  }
  // One press of a key on a slider, as the keyboard delivers it.
  void Key(int trackbar, WPARAM key) {
    SendMessageA(Item(trackbar), WM_KEYDOWN, key, 1);
    SendMessageA(Item(trackbar), WM_KEYUP, key, 0xC0000001);
  }
  void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
};

struct MoveCase {
  const char* name;
  const char* text;
  uint32_t dataType;
  int row;  // 1 to 4
  const char* textAfter;
  const char* rowsAfter;  // read-out/position of rows 1 to 4
};

class SliderMove : public PanelInput, public ::testing::WithParamInterface<MoveCase> {};

// The slider is put one step short of 40 and the right-arrow key makes the last step.
TEST_P(SliderMove, FollowsTheLock) {
  const MoveCase& c = GetParam();
  Open(c.text, c.dataType);
  EXPECT_EQ(Text(), c.text);
  HWND trackbar = Item(kTrackbars[c.row - 1]);
  SendMessageA(trackbar, TBM_SETPOS, TRUE, 39);
  EXPECT_EQ(Text(), c.text) << "positions set by others are not read";
  Key(kTrackbars[c.row - 1], VK_RIGHT);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), 40);
  EXPECT_EQ(Text(), c.textAfter);
  EXPECT_EQ(Rows(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, SliderMove,
    ::testing::Values(
        MoveCase{"RgbLockedRow2", "1 8 8 8 8", 3, 2, "1 40 40 40 40", "40/40 40/40 40/40 40/40"},
        MoveCase{"RgbUnlockedRow3", "0 8 8 8 8", 3, 3, "0 8 8 40 8", "8/8 8/8 40/40 8/8"},
        MoveCase{"RgbUnlockedRow1", "0 10 20 30 44", 3, 1, "0 40 20 30 44",
                 "40/40 20/20 30/30 44/44"},
        MoveCase{"CmykLockedRow4", "1 10 20 30 44", 4, 4, "1 40 40 40 40",
                 "40/40 40/40 40/40 40/40"},
        MoveCase{"CmykUnlockedRow4", "0 10 20 30 44", 4, 4, "0 10 20 30 40",
                 "10/10 20/20 30/30 40/40"},
        MoveCase{"GreyLockedMovesHiddenRows", "1 8 8 8 8", 0, 1, "1 40 40 40 40",
                 "40/40 40/40 40/40 40/40"},
        MoveCase{"LockOfFiveIsOn", "5 10 20 30 44", 3, 2, "5 40 40 40 40",
                 "40/40 40/40 40/40 40/40"},
        MoveCase{"NegativeLockIsOn", "-1 10 20 30 44", 4, 3, "-1 40 40 40 40",
                 "40/40 40/40 40/40 40/40"}),
    CaseName<MoveCase>);

TEST_F(PanelInput, OutOfRangeLevelsShowAsStoredUntilMoved) {
  Open("0 300 -5 0 256", FX_TYPE_CMYK);
  EXPECT_EQ(Text(), "0 300 -5 0 256");
  // Sliders clamp to 1..256; the read-outs show the values as unsigned numbers.
  EXPECT_EQ(Rows(), "300/256 4294967291/1 0/1 256/256");
  Key(IDC_TRACK2, VK_RIGHT);
  EXPECT_EQ(Text(), "0 300 2 0 256");
  EXPECT_EQ(Rows(), "300/256 2/2 0/1 256/256");
}

struct LockStep {
  int checked;
  const char* text;
  const char* rows;
};
struct LockBoxCase {
  const char* name;
  const char* text;
  LockStep before;
  std::vector<LockStep> afterClicks;
};

class LockBox : public PanelInput, public ::testing::WithParamInterface<LockBoxCase> {};

TEST_P(LockBox, EachClickTogglesTheLock) {
  const LockBoxCase& c = GetParam();
  Open(c.text, FX_TYPE_CMYK);
  EXPECT_EQ(static_cast<int>(IsDlgButtonChecked(panel_, IDC_LOCK)), c.before.checked);
  EXPECT_EQ(Text(), c.before.text);
  EXPECT_EQ(Rows(), c.before.rows);
  int click = 0;
  for (const LockStep& step : c.afterClicks) {
    SCOPED_TRACE("after click " + std::to_string(++click));
    Click(IDC_LOCK);
    EXPECT_EQ(static_cast<int>(IsDlgButtonChecked(panel_, IDC_LOCK)), step.checked);
    EXPECT_EQ(Text(), step.text);
    EXPECT_EQ(Rows(), step.rows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, LockBox,
    ::testing::Values(
        // Locking gives every row the value of row 1; unlocking changes no level.
        LockBoxCase{"OffOnOff",
                    "0 10 20 30 44",
                    {0, "0 10 20 30 44", "10/10 20/20 30/30 44/44"},
                    {{1, "1 10 10 10 10", "10/10 10/10 10/10 10/10"},
                     {0, "0 10 10 10 10", "10/10 10/10 10/10 10/10"}}},
        LockBoxCase{"FiveReadsAsOnAndOneClickGivesZero",
                    "5 10 20 30 44",
                    {1, "5 10 20 30 44", "10/10 20/20 30/30 44/44"},
                    {{0, "0 10 20 30 44", "10/10 20/20 30/30 44/44"},
                     {1, "1 10 10 10 10", "10/10 10/10 10/10 10/10"}}}),
    CaseName<LockBoxCase>);

TEST_F(PanelInput, DraggingTheThumbSendsCodeOneThenCodeTwo) {
  Open("0 8 8 8 8", FX_TYPE_RGB);
  HWND trackbar = Item(IDC_TRACK1);
  CommandRecorder recorder(panel_);
  RECT thumb;
  SendMessageA(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
  SendMessageA(trackbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  std::vector<std::string> texts;
  for (int step = 1; step <= 4; ++step) {
    SendMessageA(trackbar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 12 * step, y));
    // Every position the thumb passes is in the block at once.
    std::string expected = "0 " + std::to_string(SendMessageA(trackbar, TBM_GETPOS, 0, 0)) +
                           " 8 8 8";
    EXPECT_EQ(Text(), expected);
    texts.push_back(expected);
  }
  SendMessageA(trackbar, WM_LBUTTONUP, 0, MAKELPARAM(x + 48, y));
  PumpPanelMessages();
  int position = static_cast<int>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
  EXPECT_GT(position, 8);
  EXPECT_EQ(Text(), "0 " + std::to_string(position) + " 8 8 8");
  EXPECT_EQ(WindowTextOf(Item(IDC_READOUT1)), std::to_string(position));

  const std::vector<RecordedCommand>& got = recorder.commands();
  ASSERT_GE(got.size(), 3u);
  size_t tracks = 0;
  while (tracks < got.size() && got[tracks].code == 1) ++tracks;
  EXPECT_GE(tracks, 4u) << "one code-1 command per thumb motion";
  // Then the thumb's final position and the end of the drag (which the trackbar may
  // report again when it loses the capture), all with code 2.
  for (size_t i = tracks; i < got.size(); ++i) EXPECT_EQ(got[i].code, 2) << "command " << i;
  EXPECT_GE(got.size() - tracks, 2u);
  for (const RecordedCommand& command : got) {
    EXPECT_EQ(command.id, IDC_TRACK1);
    EXPECT_EQ(command.control, trackbar);
  }
}

TEST_F(PanelInput, KeyboardStepsSendCodeTwo) {
  Open("0 8 8 8 8", FX_TYPE_RGB);
  CommandRecorder recorder(panel_);
  SendMessageA(Item(IDC_TRACK3), WM_KEYDOWN, VK_NEXT, 1);  // a page down
  std::string afterPage = Text();
  EXPECT_NE(afterPage, "0 8 8 8 8");
  SendMessageA(Item(IDC_TRACK3), WM_KEYUP, VK_NEXT, 0xC0000001);
  EXPECT_EQ(Text(), afterPage);
  SendMessageA(Item(IDC_TRACK3), WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(Text(), "0 8 8 256 8");
  SendMessageA(Item(IDC_TRACK3), WM_KEYUP, VK_END, 0xC0000001);
  SendMessageA(Item(IDC_TRACK3), WM_KEYDOWN, VK_HOME, 1);
  EXPECT_EQ(Text(), "0 8 8 1 8");
  SendMessageA(Item(IDC_TRACK3), WM_KEYUP, VK_HOME, 0xC0000001);
  ASSERT_EQ(recorder.commands().size(), 6u);  // each key: its step, then the end of it
  for (const RecordedCommand& command : recorder.commands()) {
    EXPECT_EQ(command.id, IDC_TRACK3);
    EXPECT_EQ(command.code, 2);
  }
}

TEST_F(PanelInput, ScrollsFromOtherWindowsAreIgnored) {
  Open("0 8 8 8 8", FX_TYPE_RGB);
  CommandRecorder recorder(panel_);
  HWND sources[] = {nullptr, Item(IDC_TITLE), Item(IDC_READOUT1), Item(IDC_PATCH1)};
  for (HWND source : sources) {
    SendMessageA(panel_, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 99), reinterpret_cast<LPARAM>(source));
    SendMessageA(panel_, WM_VSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(source));
  }
  EXPECT_TRUE(recorder.commands().empty());
  EXPECT_EQ(Text(), "0 8 8 8 8");
}

}  // namespace
