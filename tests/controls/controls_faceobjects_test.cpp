// tests/controls/controls_faceobjects_test.cpp
// The process-wide face objects: what each member is, remaking the set, and the two
// drawing routines' care for the device context they draw into.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/faceobjects.h"
#include "tests/support/case_name.h"

namespace {

// The i-th of the eight handles, in member order.
HGDIOBJ Member(const FaceObjectSet& set, int i) {
  // Reads the set as a plain array of handles. This needs eight members of handle size with
  // nothing between them, which the size assertion further down guards; i must be 0 to 7, as it is
  // not checked.
  const HGDIOBJ* handles = reinterpret_cast<const HGDIOBJ*>(&set);
  return handles[i];
}

struct MemberCase {
  const char* name;
  int index;       // position in the set
  DWORD type;      // OBJ_BRUSH or OBJ_PEN
  // System colour indexes start at 0, so a negative number is free to mark the one member without
  // a single colour.
  int sysColour;   // -1 for the checkerboard pattern
};

class FaceMember : public ::testing::TestWithParam<MemberCase> {};

// The set is never created here: the test relies on FaceObjects being filled before the tests run.
// The expected colours are read from the system at test time, so they match only while the system
// colours are those the set was made with.
TEST_P(FaceMember, IsTheRightObjectInTheRightColour) {
  const MemberCase& c = GetParam();
  HGDIOBJ handle = Member(FaceObjects, c.index);
  ASSERT_NE(handle, nullptr);
  // The type has to be certain before GetObjectA is called, as it fills a LOGBRUSH for a brush and
  // a LOGPEN for a pen.
  ASSERT_EQ(GetObjectType(handle), c.type);
  if (c.type == OBJ_BRUSH) {
    LOGBRUSH lb = {};
    ASSERT_NE(GetObjectA(handle, sizeof lb, &lb), 0);
    if (c.sysColour < 0) {
      // A pattern brush has no colour of its own to compare; its pixels are checked by the checker
      // fill test.
      EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
    } else {
      EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
      EXPECT_EQ(lb.lbColor, GetSysColor(c.sysColour));
    }
  } else {
    LOGPEN lp = {};
    ASSERT_NE(GetObjectA(handle, sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, GetSysColor(c.sysColour));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Set, FaceMember,
    ::testing::Values(MemberCase{"faceBrush", 0, OBJ_BRUSH, COLOR_3DFACE},
                      MemberCase{"shadowBrush", 1, OBJ_BRUSH, COLOR_3DSHADOW},
                      MemberCase{"highlightBrush", 2, OBJ_BRUSH, COLOR_3DHILIGHT},
                      MemberCase{"checkerBrush", 3, OBJ_BRUSH, -1},
                      MemberCase{"facePen", 4, OBJ_PEN, COLOR_3DFACE},
                      MemberCase{"shadowPen", 5, OBJ_PEN, COLOR_3DSHADOW},
                      MemberCase{"highlightPen", 6, OBJ_PEN, COLOR_3DHILIGHT},
                      MemberCase{"framePen", 7, OBJ_PEN, COLOR_WINDOWFRAME}),
    CaseName<MemberCase>);

// A member added to or taken from the set breaks the build here, before the index loops and Member
// can read past the end or miss a handle.
static_assert(sizeof(FaceObjectSet) == 8 * sizeof(HGDIOBJ), "eight handles");

// GetGuiResources is a stub under wine (it answers 0), so the count of live objects
// is read handle by handle instead.
TEST(FaceObjectSetLifetime, MakingTheSetAgainDeletesTheFirst) {
  // This copies the handle values, not the objects, so after the remake the copy can be asked
  // whether the old objects still exist.
  const FaceObjectSet first = FaceObjects;
  CreateFaceObjects();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(Member(first, i)), 0u) << "the first set's object is still alive";
    EXPECT_NE(GetObjectType(Member(FaceObjects, i)), 0u);
  }
}

// DeleteFaceObjects takes a null faceBrush to mean that there is no set, and then leaves the other
// members alone, even a live framePen.
TEST(FaceObjectSetLifetime, DeleteDoesNothingWithoutAFaceBrush) {
  const FaceObjectSet held = FaceObjects;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  FaceObjects = FaceObjectSet{};
  FaceObjects.framePen = pen;
  DeleteFaceObjects();
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  // The real handles go back before the test ends; otherwise the later tests would find an empty
  // set and the eight objects would be lost. The check above is an EXPECT so that this line is
  // reached even when it fails.
  FaceObjects = held;
  DeleteObject(pen);
}

// A 32-bit memory bitmap, white, selected into a memory DC.
class MemoryCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 16;
    // A negative height makes the bitmap top-down, with row 0 first in memory.
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    RECT all = {0, 0, 16, 16};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    // A bitmap can't be deleted properly while it is selected into a DC, so the old one goes back
    // in first.
    SelectObject(dc_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};

TEST_F(MemoryCanvas, CheckerFillShowsShadowOnZeroBitsAndFaceOnOneBits) {
  const COLORREF face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW);
  // With equal colours each pixel would match either way and the pattern could not be checked.
  ASSERT_NE(face, shadow);
  // These two colours are used nowhere in the fill, so one that was not put back is noticed.
  SetBkColor(dc_, RGB(9, 8, 7));
  SetTextColor(dc_, RGB(1, 2, 3));
  RECT all = {0, 0, 16, 16};
  // A monochrome pattern is drawn with the text colour on 0 bits and the background colour on 1
  // bits, so the routine has to set both for the fill. Row 0 is 0xAA, 10101010: x = 0 is a 1 bit
  // and shows the face colour, x = 1 a 0 bit and shows the shadow.
  FillWithFaceColors(dc_, &all, FaceObjects.checkerBrush);
  EXPECT_EQ(GetBkColor(dc_), RGB(9, 8, 7));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  // Rows 0xAA 0xAA and 0x55 0x55 in turn: bit 1 where x + y is even.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(GetPixel(dc_, x, y), (x + y) % 2 == 0 ? face : shadow) << x << "," << y;
}

TEST_F(MemoryCanvas, SolidFillRestoresBothColours) {
  SetBkColor(dc_, RGB(40, 50, 60));
  SetTextColor(dc_, RGB(70, 80, 90));
  // Right and bottom are exclusive: (5,6) is the last pixel filled and (6,6) stays white.
  RECT part = {2, 3, 6, 7};
  FillWithFaceColors(dc_, &part, FaceObjects.highlightBrush);
  EXPECT_EQ(GetBkColor(dc_), RGB(40, 50, 60));
  EXPECT_EQ(GetTextColor(dc_), RGB(70, 80, 90));
  EXPECT_EQ(GetPixel(dc_, 2, 3), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(GetPixel(dc_, 5, 6), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(GetPixel(dc_, 6, 6), RGB(255, 255, 255));
}

TEST_F(MemoryCanvas, PatchFrameLeavesPenAndRectangleAsTheyWere) {
  HPEN mine = CreatePen(PS_SOLID, 1, RGB(5, 5, 5));
  HGDIOBJ before = SelectObject(dc_, mine);
  // The two low bits of look run through the four combinations of the two flags. The second flag
  // is passed as 2 when set, not 1.
  for (int look = 0; look < 4; ++look) {
    SCOPED_TRACE(look);
    RECT rc = {1, 1, 9, 9};
    DrawPatchFrame(dc_, &rc, look & 1, look & 2);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), mine);
    // The rectangle goes in by pointer, so a frame that steps inwards must not leave the caller's
    // copy shrunk.
    EXPECT_TRUE(rc.left == 1 && rc.top == 1 && rc.right == 9 && rc.bottom == 9);
  }
  // The pen has to leave the DC before it is deleted.
  SelectObject(dc_, before);
  DeleteObject(mine);
}

}  // namespace
