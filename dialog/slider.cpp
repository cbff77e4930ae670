// dialog/slider.cpp
// The panel's sliders: set-up from the trackbar's own window text, position, and the
// scroll messages turned into WM_COMMAND for the panel.
#include "dialog/slider.h"

#include <commctrl.h>

#include "base/textscan.h"

int SetupTrackbar(HWND panel, int id, int position, int minimum, int maximum) {
  HWND trackbar = GetDlgItem(panel, id);
  if (!trackbar) return 0;
  // The text reads "? ? ? line-size tick-a tick-b"; the first three are not used here.
  char text[260] = "";
  GetWindowTextA(trackbar, text, sizeof text);
  if (text[0]) {
    int32_t found = 0;
    int32_t lineSize = GetIntToken(text, 3, &found);
    if (!found) lineSize = 1;
    SendMessageA(trackbar, TBM_SETLINESIZE, 0, lineSize);
    int32_t a = GetIntToken(text, 4, nullptr);
    int32_t b = GetIntToken(text, 5, nullptr);
    int32_t frequency = a < b ? a : b;
    if (frequency == 0) frequency = a != 0 ? a : b;
    SendMessageA(trackbar, TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0);
  }
  SendMessageA(trackbar, TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageA(trackbar, TBM_SETRANGEMAX, FALSE, maximum);
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  return 1;
}

int SetTrackbarPos(HWND panel, int id, int position) {
  HWND trackbar = GetDlgItem(panel, id);
  if (!trackbar) return 0;
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  return 1;
}

int GetTrackbarPos(HWND panel, int id) {
  HWND trackbar = GetDlgItem(panel, id);
  if (!trackbar) return 0;
  return static_cast<int>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
}

void ForwardTrackbarScroll(HWND, HWND control, WORD code) {
  char className[260] = "";
  GetClassNameA(control, className, sizeof className);
  if (!SameTextNoCase(className, "msctls_trackbar32")) return;
  // 1 while the thumb is dragged, 2 for every other step.
  WORD notification = code == TB_THUMBTRACK ? 1 : 2;
  WORD id = static_cast<WORD>(GetDlgCtrlID(control));
  SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, notification),
               reinterpret_cast<LPARAM>(control));
}
