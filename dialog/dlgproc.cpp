// dialog/dlgproc.cpp
#include "dialog/dlgproc.h"

#include "dialog/panelinit.h"
#include "dialog/panelrows.h"
#include "dialog/panelsession.h"
#include "dialog/slider.h"
#include "dialog/titlebutton.h"

INT_PTR PanelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A message the host forwards while no panel is open or being made is not the panel's:
  // it is left unhandled, and no record is read.
  if (!CurrentParmsContext) return 0;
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
