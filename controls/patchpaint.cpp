// controls/patchpaint.cpp
// Painting of a patch: the colour from the window text when it is not empty, else from
// the colour word; the fill, or the pressed look; then the black frame or the bevel.
// The rendered fill, meant for a display renderer that the module is never given,
// paints the colour plainly.
#include "controls/patchpaint.h"

#include "controls/faceobjects.h"
#include "controls/patch.h"
#include "controls/patchcolor.h"

namespace {

// Colour value and fill kind from the window text, or from the colour word when the
// text is empty.
PatchFillKind ReadPatchColor(HWND patch, LONG style, COLORREF* color) {
  char text[260];
  // At most 259 bytes and the terminator; an unreadable text counts as empty.
  if (GetWindowTextA(patch, text, sizeof text) <= 0) text[0] = 0;
  text[sizeof text - 1] = 0;
  if (text[0]) return ReadPatchColorText(text, color);
  // Through the colour record: the word's low three bytes.
  *color = (COLORREF)GetWindowLongA(patch, 0) & 0x00FFFFFFu;
  return (style & PATCH_FLAT) ? PATCH_FILL_PLAIN : PATCH_FILL_RENDERED;
}

void PlainFill(HDC dc, const RECT* rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, rect, brush);
  DeleteObject(brush);
}

// No display renderer is ever handed to the module: the colour is painted plainly, in
// a saved and restored device context state.
void RenderedFill(HDC dc, const RECT* rect, COLORREF color) {
  int saved = SaveDC(dc);
  PlainFill(dc, rect, color);
  if (saved) RestoreDC(dc, saved);
}

}  // namespace

void PaintPatch(HWND patch) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(patch, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(patch, &client);
  LONG style = GetWindowLongA(patch, GWL_STYLE);
  int focused = GetFocus() == patch;
  int pressedLook = PatchCaptured && PatchPointerInside && focused;

  COLORREF color = 0;
  PatchFillKind kind = ReadPatchColor(patch, style, &color);

  RECT inner = client;
  InflateRect(&inner, -1, -1);
  if (pressedLook) {
    FillWithFaceColors(dc, &inner, FaceObjects.highlightBrush);
  } else if (kind == PATCH_FILL_PLAIN) {
    PlainFill(dc, &inner, color);
  } else {
    RenderedFill(dc, &inner, color);
  }

  if (style & (WS_DISABLED | PATCH_FLAT)) {
    FrameRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
  } else {
    DrawPatchFrame(dc, &client, focused && (style & WS_TABSTOP), pressedLook);
  }
  EndPaint(patch, &ps);
}
