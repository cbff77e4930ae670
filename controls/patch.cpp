// controls/patch.cpp
// The "patch" window class: registration, the colour setter, and the message handling
// with its press state, one for the whole process since only one window can hold the
// mouse capture at a time.
#include "controls/patch.h"

#include "controls/patchpaint.h"

int PatchCaptured = 0;
int PatchPointerInside = 0;

ATOM RegisterPatchClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PatchWndProc;
  wc.cbWndExtra = 4;  // the colour word
  wc.hInstance = instance;
  wc.lpszClassName = "patch";
  return RegisterClassA(&wc);
}

BOOL UnregisterPatchClass(HINSTANCE instance) { return UnregisterClassA("patch", instance); }

void SetPatchWindowColor(HWND patch, BYTE red, BYTE green, BYTE blue) {
  SetWindowLongA(patch, 0, (LONG)((DWORD)red | (DWORD)green << 8 | (DWORD)blue << 16));
  SetWindowTextA(patch, "");
}

namespace {

void Repaint(HWND patch) {
  InvalidateRect(patch, nullptr, FALSE);
  UpdateWindow(patch);
}

void NotifyParent(HWND patch, WORD code) {
  WPARAM wParam = MAKEWPARAM((WORD)GetDlgCtrlID(patch), code);
  SendMessageA(GetParent(patch), WM_COMMAND, wParam, (LPARAM)patch);
}

void Press(HWND patch) {
  if (PatchCaptured) return;  // key repeat presses nothing more
  SetCapture(patch);
  PatchCaptured = 1;
  if (GetFocus() != patch) SetFocus(patch);
  PatchPointerInside = 1;
  Repaint(patch);
}

void Release(HWND patch) {
  if (!PatchCaptured) return;
  ReleaseCapture();
  PatchCaptured = 0;
  // Drawn unpressed before the parent hears of the click.
  Repaint(patch);
  if (PatchPointerInside) NotifyParent(patch, 0);
}

void Track(HWND patch, int x, int y) {
  if (!PatchCaptured) return;
  RECT client;
  GetClientRect(patch, &client);
  POINT pt = {x, y};
  int inside = PtInRect(&client, pt) ? 1 : 0;
  if (inside != PatchPointerInside) {
    PatchPointerInside = inside;
    Repaint(patch);
  }
}

LONG Style(HWND patch) { return GetWindowLongA(patch, GWL_STYLE); }

}  // namespace

LRESULT CALLBACK PatchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // Ends a press of any patch, without a notification.
      if (PatchCaptured) {
        ReleaseCapture();
        PatchCaptured = 0;
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Style(window) & WS_TABSTOP) Repaint(window);
      return 0;
    case WM_ENABLE:
      DefWindowProcA(window, message, wParam, 0);
      Repaint(window);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      Repaint(window);
      return result;
    }
    case WM_PAINT:
      PaintPatch(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers the whole client area
    case WM_SETFONT:
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (!(Style(window) & (WS_DISABLED | PATCH_FLAT)) && wParam == VK_SPACE) Press(window);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) Release(window);
      return 0;
    case WM_MOUSEMOVE:
      Track(window, (short)LOWORD(lParam), (short)HIWORD(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      Press(window);
      return 0;
    case WM_LBUTTONUP:
      Release(window);
      return 0;
    case WM_LBUTTONDBLCLK:
      NotifyParent(window, 1);
      return 0;
    case WM_PALETTECHANGED:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
