// dialog/titlebutton.cpp
// The title button: its help box and the help cursor shown over it.
#include "dialog/titlebutton.h"

#include "base/module.h"
#include "dialog/panelids.h"

// Shows help for the title button from string resources numbered after its id, and swaps the
// cursor while the mouse is over it.
enum { IDC_HELP_CURSOR = 30000 };

int ShowHelpBox(HWND panel, int titleId) {
  char caption[1024] = "";
  char text[4096] = "";
  LoadStringA(ModuleInstance, titleId + 1, caption, sizeof caption);
  LoadStringA(ModuleInstance, titleId + 2, text, sizeof text);
  HWND focus = GetFocus();
  HWND owner = GetParent(GetParent(panel));
  // MB_TASKMODAL keeps the thread's other top-level windows disabled even if owner is null.
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  SetFocus(focus);
  return 1;
}

int SetTitleCursor(HWND panel, HWND under) {
  HWND title = GetDlgItem(panel, IDC_TITLE);
  if (!title || under != title) return 0;
  HCURSOR cursor = LoadCursorA(ModuleInstance, MAKEINTRESOURCEA(IDC_HELP_CURSOR));
  if (!cursor) return 0;
  SetCursor(cursor);
  // Without this result, DefDlgProc would answer 0 and the cursor could be set again.
  SetWindowLongPtrA(panel, DWLP_MSGRESULT, 1);
  return 1;
}
