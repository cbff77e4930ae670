// tests/controls/controls_patch_paint_test.cpp
// What patch windows paint, read back pixel by pixel from real windows: the bevel in
// its looks, the black frame of flat and disabled patches, and the colour from the
// window text or the colour word. Runs in code page 1252 and again in 932.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/patch.h"
#include "host/framelib/framelib.h"
#include "tests/controls/controls_patchhost.h"
#include "tests/support/case_name.h"
#include "tests/support/message_pump.h"

namespace {

const COLORREF kPatchColour = RGB(10, 200, 30);

enum Action { NONE, FOCUS, PRESS };

// One 8 x 8 patch, as a picture of its pixels:
//   F frame pen (COLOR_WINDOWFRAME), H highlight pen, S shadow pen, K black,
//   c the patch's colour, + the pressed fill (3D highlight), . untouched.
struct LookCase {
  const char* name;
  DWORD style;
  Action action;
  const char* rows[8];
};

COLORREF Expected(char code) {
  switch (code) {
    case 'F': return GetSysColor(COLOR_WINDOWFRAME);
    case 'H': case '+': return GetSysColor(COLOR_3DHILIGHT);
    case 'S': return GetSysColor(COLOR_3DSHADOW);
    case 'K': return RGB(0, 0, 0);
    case 'c': return kPatchColour;
    default: return kParentBackground;
  }
}

class PatchLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(PatchLook, PixelsOfThe8x8Patch) {
  const LookCase& c = GetParam();
  const COLORREF f = Expected('F'), h = Expected('H'), s = Expected('S');
  ASSERT_TRUE(f != h && h != s && s != f && f != kPatchColour && h != kPatchColour &&
              s != kPatchColour)
      << "system colours too alike to tell the pens apart";
  PatchHost host;
  // The colour word: the fill is the word's colour in every look but the pressed one.
  HWND patch = host.AddPatch(c.style, "", 7, 10, 10, 8, 8);
  ASSERT_NE(patch, nullptr);
  SetPatchWindowColor(patch, GetRValue(kPatchColour), GetGValue(kPatchColour),
                      GetBValue(kPatchColour));
  if (c.action == FOCUS) SetFocus(patch);
  if (c.action == PRESS) SendMessageA(patch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ASSERT_EQ(PatchCaptured, c.action == PRESS ? 1 : 0);

  // The picture as painted in one go, coded by the colours it may hold.
  std::string got, want;
  auto readPicture = [&] {
    RepaintNow(patch);
    got.clear();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        COLORREF pixel = RawPixel(patch, x, y);
        char seen = '?';
        for (const char* k = "FHSKc."; *k; ++k)
          if (pixel == Expected(*k)) seen = (*k == 'H' && c.rows[y][x] == '+') ? '+' : *k;
        got += seen;
      }
      got += '\n';
    }
  };
  if (c.action == NONE) {
    readPicture();
  } else {
    ASSERT_TRUE(WhileFocused(host.parent(), patch, readPicture))
        << "another program kept the focus";
  }
  for (const char* row : c.rows) want += std::string(row) + '\n';
  EXPECT_EQ(got, want);
}

const DWORD kChild = WS_CHILD | WS_VISIBLE;

INSTANTIATE_TEST_SUITE_P(
    Frames, PatchLook,
    ::testing::Values(
        LookCase{"Neither", kChild, NONE,
                 {".FFFFFF.",
                  "FHHHHHSF",
                  "FHccccSF",
                  "FHccccSF",
                  "FHccccSF",
                  "FHccccSF",
                  "FHSSSSSF",
                  ".FFFFFF."}},
        // Without WS_TABSTOP the focus that the press takes shows no ring.
        LookCase{"Pressed", kChild, PRESS,
                 {".FFFFFF.",
                  "FSSSSSSF",
                  "FS+++++F",
                  "FS+++++F",
                  "FS+++++F",
                  "FS+++++F",
                  "FS+++++F",
                  ".FFFFFF."}},
        LookCase{"Focus", kChild | WS_TABSTOP, FOCUS,
                 {".FFFFFF.",
                  "FFFFFFFF",
                  "FFHHHSFF",
                  "FFHccSFF",
                  "FFHccSFF",
                  "FFHSSSFF",
                  "FFFFFFFF",
                  ".FFFFFF."}},
        LookCase{"PressedWithFocus", kChild | WS_TABSTOP, PRESS,
                 {".FFFFFF.",
                  "FFFFFFFF",
                  "FFSSSSFF",
                  "FFS+++FF",
                  "FFS+++FF",
                  "FFS+++FF",
                  "FFFFFFFF",
                  ".FFFFFF."}},
        // Flat or disabled: a black frame on all four sides, corners included.
        LookCase{"Flat", kChild | WS_TABSTOP | PATCH_FLAT, FOCUS,
                 {"KKKKKKKK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KKKKKKKK"}},
        LookCase{"Disabled", kChild | WS_TABSTOP | WS_DISABLED, NONE,
                 {"KKKKKKKK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KKKKKKKK"}},
        LookCase{"PanelPatch", 0x58010001, NONE,
                 {"KKKKKKKK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KccccccK",
                  "KKKKKKKK"}},
        // A mouse press still presses a flat patch: pressed fill, black frame.
        LookCase{"FlatPressed", kChild | PATCH_FLAT, PRESS,
                 {"KKKKKKKK",
                  "K++++++K",
                  "K++++++K",
                  "K++++++K",
                  "K++++++K",
                  "K++++++K",
                  "K++++++K",
                  "KKKKKKKK"}}),
    CaseName<LookCase>);

// Colour texts. A double-byte prefix reads differently in code page 932.
struct TextCase {
  const char* name;
  std::string text;
  COLORREF colour;      // in a single-byte code page
  COLORREF dbcsColour;  // in a double-byte one
};

COLORREF Hsl(BYTE hue, BYTE saturation, BYTE lightness) {
  _rgb rec = {0, 0, 0};
  HSLtoRGB(hue, saturation, lightness, &rec);
  return RGB(rec.red, rec.green, rec.blue);
}

bool DoubleByte() { return IsDBCSLeadByte(0x82) != 0; }

class PatchText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PatchText, FillsTheInsideWithTheTextColour) {
  const TextCase& c = GetParam();
  COLORREF want = DoubleByte() ? c.dbcsColour : c.colour;
  PatchHost host;
  const int w = 12, h = 10;
  // Disabled, for a plain black frame around the colour.
  HWND patch = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_DISABLED, c.text.c_str(), 3, 20, 20, w, h);
  ASSERT_NE(patch, nullptr);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      ASSERT_EQ(PixelOf(patch, x, y), border ? RGB(0, 0, 0) : want) << "at " << x << "," << y;
    }
  }
}

// Long texts: only the first 259 bytes are read; in 932 the cut may fall inside a
// double-byte character.
std::string Long(const char* head, size_t fill, const char* tail) {
  return std::string(head) + std::string(fill, 'x') + tail;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PatchText,
    ::testing::Values(
        TextCase{"CapitalR", "R255,0,0", RGB(255, 0, 0), RGB(255, 0, 0)},
        TextCase{"SmallR", "r255,0,0", RGB(255, 0, 0), RGB(255, 0, 0)},
        TextCase{"SmallH", "h85,255,128", Hsl(85, 255, 128), Hsl(85, 255, 128)},
        TextCase{"CapitalH", "H200,100,60", Hsl(200, 100, 60), Hsl(200, 100, 60)},
        TextCase{"DigitPrefix", "255,0,0", RGB(55, 0, 0), RGB(55, 0, 0)},
        TextCase{"Wrapping", "r300,-1,0", RGB(44, 255, 0), RGB(44, 255, 0)},
        TextCase{"PrefixOnly", "R", RGB(0, 0, 0), RGB(0, 0, 0)},
        TextCase{"NoComma", "g77", RGB(77, 0, 0), RGB(77, 0, 0)},
        TextCase{"SpacesAfterCommas", "r10, 20, 30", RGB(10, 0, 0), RGB(10, 0, 0)},
        // 0x82 0x60: a full-width letter in 932; in 1252 two characters, the second
        // of which ends the first number.
        TextCase{"DoubleBytePrefix", "\x82\x60" "12,34,56", RGB(0, 34, 56), RGB(12, 34, 56)},
        TextCase{"LongText", Long("r1,2,3", 300, ""), RGB(1, 2, 3), RGB(1, 2, 3)},
        TextCase{"CutInsideDoubleByte", Long("r1,2,3", 252, "\x82\x60\x82\x60"), RGB(1, 2, 3),
                 RGB(1, 2, 3)}),
    CaseName<TextCase>);

class PatchPaint : public ::testing::Test {
 protected:
  PatchHost host;
};

TEST_F(PatchPaint, SetPatchWindowColorStoresTheWordEmptiesTheTextAndRepaints) {
  HWND patch = host.AddPatch(WS_CHILD | WS_VISIBLE | PATCH_FLAT, "r1,2,3", 4, 10, 10, 10, 10);
  ASSERT_EQ(CentreOf(patch), RGB(1, 2, 3));
  SetPatchWindowColor(patch, 255, 0, 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(patch, 0)), 0x000000FFu);
  EXPECT_EQ(GetWindowTextLengthA(patch), 0);
  // Painted by the text change itself, before any message is pumped.
  HDC dc = GetDC(patch);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  ReleaseDC(patch, dc);
  SetPatchWindowColor(patch, 1, 2, 250);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(patch, 0)), 0x00FA0201u);
  EXPECT_EQ(CentreOf(patch), RGB(1, 2, 250));
}

TEST_F(PatchPaint, TextTakesPrecedenceOverTheWordUntilEmptied) {
  HWND patch = host.AddPatch(WS_CHILD | WS_VISIBLE | PATCH_FLAT, "", 4, 10, 10, 10, 10);
  SetPatchWindowColor(patch, 0, 0, 255);
  EXPECT_EQ(SendMessageA(patch, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("r0,255,0")), TRUE);
  EXPECT_EQ(CentreOf(patch), RGB(0, 255, 0));
  SetWindowTextA(patch, "");
  EXPECT_EQ(CentreOf(patch), RGB(0, 0, 255));
  // Only the word's low three bytes are a colour.
  SetWindowLongA(patch, 0, 0x7F102030);
  InvalidateRect(patch, nullptr, FALSE);
  EXPECT_EQ(CentreOf(patch), RGB(0x30, 0x20, 0x10));
}

TEST_F(PatchPaint, EnablingRepaints) {
  HWND patch = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_DISABLED, "r9,9,9", 4, 10, 10, 8, 8);
  ASSERT_EQ(PixelOf(patch, 0, 0), RGB(0, 0, 0));
  EnableWindow(patch, TRUE);
  // Repainted at once, before any message is pumped: the bevel replaces the black frame.
  HDC dc = GetDC(patch);
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_3DHILIGHT));
  ReleaseDC(patch, dc);
}

TEST_F(PatchPaint, PressedLookOnlyWhileFocused) {
  HWND patch = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_TABSTOP, "r10,20,30", 5, 10, 10, 16, 12);
  HWND other = host.AddPatch(WS_CHILD | WS_VISIBLE | WS_TABSTOP, "r0,0,0", 6, 40, 10, 16, 12);
  const COLORREF pressedFill = GetSysColor(COLOR_3DHILIGHT);
  COLORREF centre = CLR_INVALID;
  auto readCentre = [&] {
    RepaintNow(patch);
    centre = RawPixel(patch, 8, 6);
  };
  SendMessageA(patch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  ASSERT_TRUE(WhileFocused(host.parent(), patch, readCentre));
  EXPECT_EQ(centre, pressedFill);

  ASSERT_TRUE(WhileFocused(host.parent(), other, readCentre));
  EXPECT_EQ(PatchCaptured, 1) << "the press goes on without the focus";
  EXPECT_EQ(centre, RGB(10, 20, 30));

  ASSERT_TRUE(WhileFocused(host.parent(), patch, readCentre));
  EXPECT_EQ(centre, pressedFill);
  SendMessageA(patch, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  EXPECT_EQ(CentreOf(patch), RGB(10, 20, 30));
}

}  // namespace
