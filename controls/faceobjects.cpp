// controls/faceobjects.cpp
// The process-wide brushes and pens in the 3D system colours, and the patch frame and
// face-colour fill drawn with them. The set is made by static initialisation, before
// the DLL entry point's attach work, and deleted by an exit routine, which the DLL
// runtime runs after the entry point's detach work.
#include "controls/faceobjects.h"

#include <stdlib.h>

FaceObjectSet FaceObjects = {};

void CreateFaceObjects() {
  DeleteFaceObjects();
  FaceObjects.faceBrush = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  FaceObjects.shadowBrush = CreateSolidBrush(GetSysColor(COLOR_3DSHADOW));
  FaceObjects.highlightBrush = CreateSolidBrush(GetSysColor(COLOR_3DHILIGHT));
  // One-pixel checkerboard, two bytes per row; the brush keeps its own copy of the bits.
  static const WORD checkerRows[16] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555,
                                       0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555,
                                       0xAAAA, 0x5555, 0xAAAA, 0x5555};
  HBITMAP checker = CreateBitmap(16, 16, 1, 1, checkerRows);
  FaceObjects.checkerBrush = checker ? CreatePatternBrush(checker) : nullptr;
  if (checker) DeleteObject(checker);
  FaceObjects.facePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DFACE));
  FaceObjects.shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
  FaceObjects.highlightPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
  FaceObjects.framePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
}

// The handles keep their values; faceBrush tells whether a set is held.
void DeleteFaceObjects() {
  if (!FaceObjects.faceBrush) return;
  DeleteObject(FaceObjects.faceBrush);
  DeleteObject(FaceObjects.shadowBrush);
  DeleteObject(FaceObjects.highlightBrush);
  DeleteObject(FaceObjects.checkerBrush);
  DeleteObject(FaceObjects.facePen);
  DeleteObject(FaceObjects.shadowPen);
  DeleteObject(FaceObjects.highlightPen);
  DeleteObject(FaceObjects.framePen);
}

namespace {

void DeleteFaceObjectsAtExit() { DeleteFaceObjects(); }

struct FaceObjectsAtLoad {
  FaceObjectsAtLoad() {
    CreateFaceObjects();
    atexit(DeleteFaceObjectsAtExit);
  }
};
FaceObjectsAtLoad faceObjectsAtLoad;

}  // namespace

void FillWithFaceColors(HDC dc, const RECT* rect, HBRUSH brush) {
  COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  FillRect(dc, rect, brush);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

// LineTo sets its start point and stops short of its end point.
void DrawPatchFrame(HDC dc, const RECT* rect, int focus, int pressed) {
  int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
  HGDIOBJ oldPen = SelectObject(dc, FaceObjects.framePen);

  // Outline without its four corner pixels.
  MoveToEx(dc, l + 1, t, nullptr);
  LineTo(dc, r, t);
  MoveToEx(dc, r, t + 1, nullptr);
  LineTo(dc, r, b);
  MoveToEx(dc, r - 1, b, nullptr);
  LineTo(dc, l, b);
  MoveToEx(dc, l, b - 1, nullptr);
  LineTo(dc, l, t);
  ++l, ++t, --r, --b;

  if (focus) {
    MoveToEx(dc, l, t, nullptr);
    LineTo(dc, r, t);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    LineTo(dc, l, t);
    ++l, ++t, --r, --b;
  }

  SelectObject(dc, pressed ? FaceObjects.shadowPen : FaceObjects.highlightPen);
  MoveToEx(dc, l, b, nullptr);
  LineTo(dc, l, t);
  LineTo(dc, r, t);
  if (pressed) {
    // Only the pixel (r, t); the fill shows on the lower and right inner edges.
    LineTo(dc, r, t + 1);
  } else {
    SelectObject(dc, FaceObjects.shadowPen);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
  }

  SelectObject(dc, oldPen);
}
