// tests/dialog/dialog_title_test.cpp
// The panel's title button: the help box its click opens (found, read and closed from
// a timer that the box's own modal loop runs) and the help cursor shown over it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "dialog/panelids.h"
#include "tests/support/case_name.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"

namespace {

const char kHelpText[] =
    "The Posterize effect limits the number of density levels used by each \n"
    "primary color to achieve a pronounced effect. Drag a slider to adjust \n"
    "the number of density levels. Click the Unlock button to adjust \n"
    "Red/Cyan, Green/Magenta, and Blue/Yellow colors separately.";

class Title : public ::testing::Test {
 protected:
  virtual HostKind Kind() const { return HostKind::ChildOfFrame; }
  void SetUp() override {
    host_ = std::make_unique<PanelHost>(Kind());
    context_ = ParmsContextFor(host_->host(), "Arial", 8, FX_TYPE_RGB);
    ASSERT_EQ(Poster().beginParms(&context_, nullptr), 1);
    PumpPanelMessages();
    panel_ = host_->panel();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    Poster().endParms(&context_);
    PumpPanelMessages();
  }
  HWND Item(int id) const { return GetDlgItem(panel_, id); }

  std::unique_ptr<PanelHost> host_;
  FxParmsContext context_ = ParmsContextFor(nullptr, "", 8, 0);
  HWND panel_ = nullptr;
};

// What the timer saw of the box before closing it.
struct SeenBox {
  HWND frame = nullptr;
  bool found = false;
  std::string text;
  HWND owner = nullptr;
  bool ownerEnabled = true;
  bool hostEnabled = true;
  bool informationIcon = false;
  bool hasOk = false;
};
SeenBox* Seen = nullptr;

BOOL CALLBACK FindInformationIcon(HWND child, LPARAM found) {
  if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
      reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) ==
          LoadIconA(nullptr, MAKEINTRESOURCEA(32516)))  // IDI_INFORMATION
    *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

void CALLBACK CloseHelpBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowA("#32770", "Posterize");
  if (!box || Seen->found) return;
  KillTimer(nullptr, timer);
  Seen->found = true;
  char text[4096] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  Seen->text = text;
  Seen->owner = GetWindow(box, GW_OWNER);
  Seen->ownerEnabled = IsWindowEnabled(Seen->frame) != 0;
  Seen->hasOk = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr;
  EnumChildWindows(box, FindInformationIcon, reinterpret_cast<LPARAM>(&Seen->informationIcon));
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

struct HelpCase {
  const char* name;
  bool clickTheButton;  // a click on the title button, or its command with focus elsewhere
  HostKind host;
};

class HelpBox : public Title, public ::testing::WithParamInterface<HelpCase> {
 protected:
  HostKind Kind() const override { return GetParam().host; }
};

TEST_P(HelpBox, ShowsTheHelpTextAndGivesTheFocusBack) {
  SeenBox seen;
  seen.frame = host_->frame();
  Seen = &seen;
  HWND focus = GetParam().clickTheButton ? Item(IDC_TITLE) : Item(IDC_LOCK);
  SetFocus(focus);
  ASSERT_EQ(GetFocus(), focus);
  UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseHelpBox);
  if (GetParam().clickTheButton)
    SendMessageA(Item(IDC_TITLE), BM_CLICK, 0, 0);
  else
    SendMessageA(panel_, WM_COMMAND, MAKEWPARAM(IDC_TITLE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_TITLE)));
  KillTimer(nullptr, timer);
  Seen = nullptr;

  ASSERT_TRUE(seen.found) << "no box with caption \"Posterize\"";
  EXPECT_EQ(seen.text, kHelpText);
  // Owned by the parent of the panel's parent, which it disables while it is open.
  EXPECT_EQ(seen.owner, host_->frame());
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(seen.informationIcon);
  EXPECT_TRUE(seen.hasOk);
  EXPECT_TRUE(IsWindowEnabled(host_->frame()));
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_EQ(FindWindowA("#32770", "Posterize"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Focus, HelpBox,
                         ::testing::Values(HelpCase{"ClickOnTheTitle", true, HostKind::ChildOfFrame},
                                           HelpCase{"CommandWhileTheLockBoxHasFocus", false,
                                                    HostKind::ChildOfFrame},
                                           // The owner is the frame, not the popup holding
                                           // the panel.
                                           HelpCase{"ClickInAPopupHost", true,
                                                    HostKind::PopupOwnedByFrame}),
                         CaseName<HelpCase>);

struct CursorCase {
  const char* name;
  int underId;  // 0: the panel itself; -1: no window
  INT_PTR result;
};

class TitleCursor : public Title, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(TitleCursor, OnlyOverTheTitleButton) {
  const CursorCase& c = GetParam();
  HWND under = c.underId > 0 ? Item(c.underId) : c.underId == 0 ? panel_ : nullptr;
  HCURSOR help = LoadCursorA(Poster().module, MAKEINTRESOURCEA(30000));
  ASSERT_NE(help, nullptr);
  HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  SetCursor(arrow);
  SetWindowLongPtrA(panel_, DWLP_MSGRESULT, 0);
  INT_PTR result = Poster().dlgProc(panel_, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(GetWindowLongPtrA(panel_, DWLP_MSGRESULT), c.result);
  EXPECT_EQ(GetCursor(), c.result ? help : arrow);
}

INSTANTIATE_TEST_SUITE_P(Windows, TitleCursor,
                         ::testing::Values(CursorCase{"TitleButton", IDC_TITLE, 1},
                                           CursorCase{"LockBox", IDC_LOCK, 0},
                                           CursorCase{"Trackbar", IDC_TRACK1, 0},
                                           CursorCase{"Panel", 0, 0},
                                           CursorCase{"NoWindow", -1, 0}),
                         CaseName<CursorCase>);

TEST_F(Title, SetCursorThroughTheDialogManagerAnswersOne) {
  HCURSOR help = LoadCursorA(Poster().module, MAKEINTRESOURCEA(30000));
  EXPECT_EQ(SendMessageA(panel_, WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(IDC_TITLE)),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(GetCursor(), help);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(help, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 28u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

}  // namespace
