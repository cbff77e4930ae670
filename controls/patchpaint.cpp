// controls/patchpaint.cpp
// Painting of a patch. The colour comes from the window text when it is not empty (a
// prefix character, then a red,green,blue or, after H or h, a hue,saturation,lightness
// triple), else from the colour word. The rendered fill, meant for a display renderer
// that the module is never given, paints the colour plainly.
#include "controls/patchpaint.h"

#include <string.h>

#include "controls/faceobjects.h"
#include "controls/patch.h"
#include "frames/frames.h"
#include "plugin/textscan.h"

namespace {

enum FillKind { FILL_PLAIN, FILL_RENDERED };

// Colour value of a record: blue * 65536 + green * 256 + red, a COLORREF.
COLORREF RecordColor(const _rgb& rec) { return RGB(rec.red, rec.green, rec.blue); }

FillKind ReadPatchColor(HWND patch, LONG style, _rgb* rec) {
  char text[260];
  // An unreadable text counts as empty; at most 259 bytes plus the terminator.
  if (GetWindowTextA(patch, text, sizeof text) <= 0) text[0] = 0;
  text[sizeof text - 1] = 0;
  CharCode c = CharAt(text);
  if (c != 0) {
    uint8_t triple[3] = {0, 0, 0};
    ParseTriple(AdvanceChars(text, 1), triple);
    rec->blue = triple[0];
    rec->green = triple[1];
    rec->red = triple[2];
    if (c == 'H' || c == 'h') HSLtoRGB(rec->red, rec->green, rec->blue, rec);
    return (c >= 'a' && c <= 'z') ? FILL_PLAIN : FILL_RENDERED;
  }
  DWORD word = (DWORD)GetWindowLongA(patch, 0);
  rec->blue = (BYTE)(word >> 16);
  rec->green = (BYTE)(word >> 8);
  rec->red = (BYTE)word;
  return (style & PATCH_FLAT) ? FILL_PLAIN : FILL_RENDERED;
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

  _rgb rec = {0, 0, 0};
  FillKind kind = ReadPatchColor(patch, style, &rec);

  RECT inner = client;
  InflateRect(&inner, -1, -1);
  if (pressedLook) {
    FillWithFaceColors(dc, &inner, FaceObjects.highlightBrush);
  } else if (kind == FILL_PLAIN) {
    PlainFill(dc, &inner, RecordColor(rec));
  } else {
    RenderedFill(dc, &inner, RecordColor(rec));
  }

  if (style & (WS_DISABLED | PATCH_FLAT)) {
    FrameRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
  } else {
    DrawPatchFrame(dc, &client, focused && (style & WS_TABSTOP), pressedLook);
  }
  EndPaint(patch, &ps);
}
