// tests/dialog/dialog_panel_test.cpp
// The parameter panel as a host opens it through FXBeginParms: placement, font, the
// rows that each data type shows, the sliders' set-up, the window classes' life cycle
// and the ownership of the parameter block. Run again under the double-byte code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dialog/panelids.h"
#include "tests/support/case_name.h"
#include "tests/support/iat_hook.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"

namespace {

// The three arrays run in parallel: index r gives the trackbar, read-out and patch of row r + 1.
const int kTrackbars[4] = {IDC_TRACK1, IDC_TRACK2, IDC_TRACK3, IDC_TRACK4};
const int kReadouts[4] = {IDC_READOUT1, IDC_READOUT2, IDC_READOUT3, IDC_READOUT4};
const int kPatches[4] = {IDC_PATCH1, IDC_PATCH2, IDC_PATCH3, IDC_PATCH4};

bool ClassRegistered(const char* name) {
  WNDCLASSA wc;
  // Looked up under the poster module, since that is the instance the panel's classes are
  // registered with, not the test executable.
  return GetClassInfoA(Poster().module, name, &wc) != 0;
}

class Panel : public PanelFixture {};

TEST_F(Panel, SitsInTheHostWindowWithTheExportedProcedure) {
  // The host takes the focus first, so that a panel which grabbed it while opening would be
  // noticed.
  SetFocus(host_.host());
  ASSERT_EQ(GetFocus(), host_.host());
  Open(nullptr, FX_TYPE_RGB);
  EXPECT_EQ(GetFocus(), host_.host()) << "opening the panel leaves the keyboard focus alone";
  EXPECT_EQ(GetParent(panel_), host_.host());
  EXPECT_EQ(host_.panelCount(), 1);
  EXPECT_TRUE(IsWindowVisible(panel_));
  EXPECT_EQ(GetWindowLongPtrA(panel_, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(Poster().dlgProc));
  // Top-left corner of the host's client area, the template's size.
  POINT origin = {0, 0};
  // Turns the panel's client origin into host coordinates, so (0, 0) means that the two corners
  // coincide.
  MapWindowPoints(panel_, host_.host(), &origin, 1);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // The size is in dialog units. MapDialogRect converts it with the panel's own font, so the
  // expected pixels follow whichever font is in use.
  RECT expected = {0, 0, 106, 130};
  MapDialogRect(panel_, &expected);
  RECT client;
  GetClientRect(panel_, &client);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  EXPECT_EQ(GetWindowLongA(panel_, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  // Without a parameter text the block gets its defaults: lock on and all four levels 8.
  EXPECT_EQ(ParmsTextOf(&context_), "1 8 8 8 8");
}

struct FontCase {
  const char* name;
  const char* face;  // as the host writes it into its 32-byte field
  bool unterminated;  // all 32 bytes used, no terminator
  WORD points;
  const wchar_t* shownFace;  // without double-byte support
};

class PanelFont : public Panel, public ::testing::WithParamInterface<FontCase> {};

TEST_P(PanelFont, IsTheHostsOrTheFixedDoubleByteFace) {
  const FontCase& c = GetParam();
  context_ = ParmsContextFor(host_.host(), "", c.points, FX_TYPE_RGB);
  if (c.unterminated)
    memcpy(context_.faceName, c.face, sizeof context_.faceName);
  else
    lstrcpynA(context_.faceName, c.face, sizeof context_.faceName);
  ASSERT_EQ(Poster().beginParms(&context_, nullptr), 1);
  panel_ = host_.panel();
  ASSERT_NE(panel_, nullptr);

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(panel_, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW lf;
  // A font object reports the face that was asked for, not the substitute used for drawing, which
  // is why an unknown face can be compared by name.
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  HDC dc = GetDC(panel_);
  // Turns the character height back into points with rounding. At 96 dpi a 10-point font has
  // height -13, and 13 * 72 / 96 = 9.75 gives 10 again.
  int points = MulDiv(-lf.lfHeight, 72, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(panel_, dc);
  // With double-byte support the host's face and size are ignored, so every case expects the same
  // face at 9 points.
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    EXPECT_STREQ(lf.lfFaceName, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");
    EXPECT_EQ(points, 9);
  } else {
    EXPECT_STREQ(lf.lfFaceName, c.shownFace);
    EXPECT_EQ(points, c.points);
  }
}

// A face name holds at most 31 characters and a terminator. The 31-character case just fits, and
// the unterminated one must lose its 32nd character, the final f.
INSTANTIATE_TEST_SUITE_P(
    Faces, PanelFont,
    ::testing::Values(FontCase{"Arial10", "Arial", false, 10, L"Arial"},
                      FontCase{"CourierNew12", "Courier New", false, 12, L"Courier New"},
                      FontCase{"UnknownFace8", "NoSuchFaceAnywhere", false, 8,
                               L"NoSuchFaceAnywhere"},
                      FontCase{"ThirtyOneCharacters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", false, 11,
                               L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
                      // The point size follows the field; its bytes must not join the face.
                      FontCase{"UnterminatedField", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", true, 10,
                               L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"}),
    CaseName<FontCase>);

// What each data type shows. Colours are COLORREFs; kNone marks a hidden row.
const COLORREF kNone = CLR_INVALID;
// One data type with its expected look. A colour of kNone says that the trackbar, read-out and
// patch of that row are all hidden.
struct RowsCase {
  const char* name;
  uint32_t dataType;
  COLORREF colors[4];
  bool lockEnabled;
  bool row4Enabled;  // trackbar and read-out of row 4
};

class PanelRows : public Panel, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PanelRows, VisibleEnabledAndColoured) {
  const RowsCase& c = GetParam();
  Open("0 11 22 33 44", c.dataType);
  UpdateWindow(panel_);
  const char* levels[4] = {"11", "22", "33", "44"};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    bool visible = c.colors[r] != kNone;
    EXPECT_EQ(IsWindowVisible(Item(kTrackbars[r])) != 0, visible);
    EXPECT_EQ(IsWindowVisible(Item(kReadouts[r])) != 0, visible);
    EXPECT_EQ(IsWindowVisible(Item(kPatches[r])) != 0, visible);
    // Every row is filled from the block, shown or not.
    EXPECT_EQ(WindowTextOf(Item(kReadouts[r])), levels[r]);
    EXPECT_EQ(SendMessageA(Item(kTrackbars[r]), TBM_GETPOS, 0, 0), atoi(levels[r]));
    // A hidden row has no colour to compare, but its level and slider position have been checked
    // by now.
    if (!visible) continue;
    HWND patch = Item(kPatches[r]);
    // The colour is checked twice: first as the word stored in the patch window, then as the pixel
    // that is really drawn.
    EXPECT_EQ(static_cast<COLORREF>(GetWindowLongA(patch, 0)), c.colors[r]);
    UpdateWindow(patch);
    POINT centre = ClientCentreOf(patch);
    HDC dc = GetDC(patch);
    EXPECT_EQ(GetPixel(dc, centre.x, centre.y), c.colors[r]);
    ReleaseDC(patch, dc);
  }
  EXPECT_EQ(IsWindowEnabled(Item(IDC_LOCK)) != 0, c.lockEnabled);
  EXPECT_EQ(IsWindowEnabled(Item(IDC_TRACK4)) != 0, c.row4Enabled);
  EXPECT_EQ(IsWindowEnabled(Item(IDC_READOUT4)) != 0, c.row4Enabled);
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_TRACK1)));
  // The text starts with 0, so the lock is off, also for types where the button is enabled.
  EXPECT_EQ(IsDlgButtonChecked(panel_, IDC_LOCK), 0u);
  EXPECT_TRUE(IsWindowVisible(Item(IDC_TITLE)));
  EXPECT_TRUE(IsWindowVisible(Item(IDC_LOCK)));
  // Filling the controls must not write anything back into the block, even for rows that are
  // hidden or disabled.
  EXPECT_EQ(ParmsTextOf(&context_), "0 11 22 33 44");
}

INSTANTIATE_TEST_SUITE_P(
    DataTypes, PanelRows,
    ::testing::Values(
        RowsCase{"Grey0", 0, {RGB(128, 128, 128), kNone, kNone, kNone}, false, false},
        RowsCase{"Grey1", 1, {RGB(128, 128, 128), kNone, kNone, kNone}, false, false},
        RowsCase{"Rgb", 3, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), kNone}, true, false},
        RowsCase{"Cmyk", 4,
                 {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)}, true, true},
        // Other types: all four rows, patches left with their initial colour word.
        RowsCase{"Type2", 2, {0, 0, 0, 0}, true, true},
        RowsCase{"Type7", 7, {0, 0, 0, 0}, true, true}),
    CaseName<RowsCase>);

TEST_F(Panel, TrackbarsAreSetUpFromTheirText) {
  Open(nullptr, FX_TYPE_CMYK);
  for (int id : kTrackbars) {
    SCOPED_TRACE("trackbar " + std::to_string(id));
    HWND trackbar = Item(id);
    // The set-up reads the window text but leaves it in place.
    EXPECT_EQ(WindowTextOf(trackbar), "0 0 256 1 25 0");
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), 256);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETLINESIZE, 0, 0), 1);
    // A tick every 25 positions from the minimum: 26, 51, ..., 251, and both ends.
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETNUMTICS, 0, 0), 12);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETTIC, 0, 0), 26);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETTIC, 1, 0), 51);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETTIC, 9, 0), 251);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), 8);
  }
}

TEST_F(Panel, ClassesLiveFromEachOpenToItsClose) {
  HWND host = host_.host();
  // The second cycle shows that closing left nothing behind that would stop the classes from being
  // registered again.
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    context_ = ParmsContextFor(host, "Arial", 8, FX_TYPE_RGB);
    ASSERT_EQ(Poster().beginParms(&context_, "1 4 4 4 4"), 1);
    EXPECT_TRUE(ClassRegistered("fxdialog"));
    EXPECT_TRUE(ClassRegistered("patch"));
    EXPECT_EQ(host_.panelCount(), 1);
    EXPECT_EQ(Poster().endParms(&context_), 1);
    EXPECT_FALSE(ClassRegistered("fxdialog"));
    EXPECT_FALSE(ClassRegistered("patch"));
    EXPECT_EQ(host_.panelCount(), 0);
    EXPECT_EQ(context_.parms, nullptr);
  }
}

TEST_F(Panel, FxdialogIsTheSystemDialogClassInLightGrey) {
  Open(nullptr, FX_TYPE_RGB);
  WNDCLASSA mine, system;
  ASSERT_TRUE(GetClassInfoA(Poster().module, "fxdialog", &mine));
  // 32770 is the atom of the system's dialog class, which is found without a module.
  ASSERT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(32770), &system));
  EXPECT_EQ(mine.hbrBackground, GetStockObject(LTGRAY_BRUSH));
  // Sharing the system's window procedure, style and extra bytes makes this a real dialog class;
  // the brush and the owning module are its own.
  EXPECT_EQ(mine.lpfnWndProc, system.lpfnWndProc);
  EXPECT_EQ(mine.style, system.style);
  EXPECT_EQ(mine.cbWndExtra, system.cbWndExtra);
  EXPECT_EQ(mine.hInstance, Poster().module);
}

// A movable block as the module makes them, so that its release can be seen.
struct HostVisibleBlock {
  // Must stay declared before parms, whose initialiser locks this handle. Nothing frees the block
  // on destruction: either the module releases it or the test has to.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 32);
  PosterizeParms* parms = static_cast<PosterizeParms*>(GlobalLock(handle));
  // Asks about the handle rather than the pointer, since the memory may not be touched once it is
  // freed.
  bool released() const { return GlobalFlags(handle) == GMEM_INVALID_HANDLE; }
};

TEST_F(Panel, SecondBeginWithoutEndMakesNoSecondPanel) {
  Open("1 4 4 4 4", FX_TYPE_RGB);
  PosterizeParms* first = context_.parms;
  // Taken while the block still exists, because the next call frees it and the pointer can no
  // longer be turned into a handle.
  HGLOBAL firstHandle = GlobalHandle(first);
  ASSERT_NE(firstHandle, nullptr);
  // The result 0 says that no panel was created, yet the new text has been read and its block put
  // into the record.
  EXPECT_EQ(Poster().beginParms(&context_, "0 9 9 9 9"), 0);
  EXPECT_EQ(host_.panelCount(), 1);
  EXPECT_EQ(host_.panel(), panel_);
  // The new block replaced the earlier one, which was released, not left behind.
  EXPECT_NE(context_.parms, first);
  EXPECT_EQ(GlobalFlags(firstHandle), static_cast<UINT>(GMEM_INVALID_HANDLE));
  EXPECT_EQ(ParmsTextOf(&context_), "0 9 9 9 9");
  // The open panel edits the block that is now in the record.
  SendMessageA(Item(IDC_LOCK), BM_CLICK, 0, 0);
  EXPECT_EQ(ParmsTextOf(&context_), "1 9 9 9 9");
}

// The block was put into the record by hand, and FXEndParms still frees it, so closing a panel is
// not a condition for the release.
TEST_F(Panel, EndWithoutPanelReleasesTheBlock) {
  HostVisibleBlock block;
  context_ = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  context_.parms = block.parms;
  EXPECT_EQ(Poster().endParms(&context_), 1);
  EXPECT_EQ(context_.parms, nullptr);
  EXPECT_TRUE(block.released());
  EXPECT_EQ(host_.panelCount(), 0);
  // The first call set the field to null, so repeating it succeeds without freeing the block
  // twice.
  EXPECT_EQ(Poster().endParms(&context_), 1);  // nothing left to release
}

TEST_F(Panel, BlockOfAnotherRecordIsNotTouched) {
  // A record that no FXBeginParms filled: whatever its field holds is the host's, so
  // it is replaced, not released.
  HostVisibleBlock stranger;
  context_ = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  context_.parms = stranger.parms;
  ASSERT_EQ(Poster().beginParms(&context_, nullptr), 1);
  EXPECT_NE(context_.parms, stranger.parms);
  EXPECT_FALSE(stranger.released());
  // By now the field holds the block that FXBeginParms made, so this frees that one and leaves the
  // stranger alone.
  EXPECT_EQ(Poster().endParms(&context_), 1);
  EXPECT_FALSE(stranger.released());
  // The stranger still belongs to the test, which has to unlock and free it itself.
  GlobalUnlock(stranger.handle);
  GlobalFree(stranger.handle);
}

// Signature and calling convention must match GlobalAlloc, because the module calls this through
// its import table.
HGLOBAL WINAPI FailingGlobalAlloc(UINT, SIZE_T) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

TEST_F(Panel, NoBlockMeansNoPanel) {
  context_ = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  {
    // The hook is confined to this block, since the Open further down needs a working allocation.
    ImportHook hook(Poster().module, "kernel32.dll", "GlobalAlloc",
                    reinterpret_cast<void*>(&FailingGlobalAlloc));
    ASSERT_TRUE(hook.installed());
    EXPECT_EQ(Poster().beginParms(&context_, "1 4 4 4 4"), 0);
  }
  EXPECT_EQ(host_.panelCount(), 0);
  EXPECT_EQ(context_.parms, nullptr);
  // A failed start must not leave the patch class registered.
  EXPECT_FALSE(ClassRegistered("patch"));

  // With a panel open, a failed call leaves the panel and its block as they were.
  Open("1 4 4 4 4", FX_TYPE_RGB);
  PosterizeParms* parms = context_.parms;
  {
    ImportHook hook(Poster().module, "kernel32.dll", "GlobalAlloc",
                    reinterpret_cast<void*>(&FailingGlobalAlloc));
    EXPECT_EQ(Poster().beginParms(&context_, "0 2 2 2 2"), 0);
  }
  EXPECT_EQ(context_.parms, parms);
  EXPECT_EQ(host_.panel(), panel_);
  SendMessageA(Item(IDC_LOCK), BM_CLICK, 0, 0);
  // The click turns the lock from 1 to 0 and the levels stay at 4, so the open panel still edits
  // its old block and took nothing from the rejected text.
  EXPECT_EQ(ParmsTextOf(&context_), "0 4 4 4 4");
}

// Guards the second run: if the Japanese locale did not take effect, the other tests would quietly
// repeat the single-byte checks. Both directions are compared, so an ordinary run must have
// neither double-byte support nor code page 932.
TEST(PanelLocale, DoubleByteRunHasDoubleByteSupport) {
  const char* locale = getenv("LC_ALL");
  bool japanese = locale && strstr(locale, "ja_JP");
  EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED) != 0, japanese);
  EXPECT_EQ(GetACP() == 932, japanese);
}

}  // namespace
