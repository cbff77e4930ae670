// dialog/dlgproc.cpp
// The panel's dialog procedure (exported as DlgProc): one handler per message.
#include "dialog/dlgproc.h"

#include "base/hostrecords.h"

extern "C" INT_PTR CALLBACK DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return InitPanel(dialog);
    case WM_COMMAND:
      OnPanelCommand(dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 1;
    case WM_ERASEBKGND:  // the panel's background is left as it is
      return 1;
    case WM_SETCURSOR:
      return SetTitleCursor(dialog, reinterpret_cast<HWND>(wParam));
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return 1;
    case WM_HSCROLL:
    case WM_VSCROLL:
      ForwardTrackbarScroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return 0;
    default:
      return 0;
  }
}
