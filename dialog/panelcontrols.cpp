// dialog/panelcontrols.cpp
// Enabling panel controls and colouring the rows' patches; missing controls are skipped.
#include "dialog/panelcontrols.h"

#include "base/textscan.h"
#include "controls/patch.h"

// Changes a control's enabled state only when it differs from its WS_DISABLED bit, and hands patch
// colours to the patch control.
int EnableControl(HWND panel, int id, int enabled) {
  HWND control = GetDlgItem(panel, id);
  if (!control) return 0;
  int current = (GetWindowLongA(control, GWL_STYLE) & WS_DISABLED) ? 0 : 1;
  if (current == enabled) return 1;
  // EnableWindow tells whether the control was disabled before, so disabling an enabled one gives
  // 0, the same answer as a missing control.
  int result = EnableWindow(control, enabled);
  char className[260] = "";
  GetClassNameA(control, className, sizeof className);
  if (SameTextNoCase(className, "combobox") || SameTextNoCase(className, "listbox"))
    InvalidateRect(control, nullptr, TRUE);
  return result;
}

void SetPatchColor(HWND panel, int id, BYTE red, BYTE green, BYTE blue) {
  HWND patch = GetDlgItem(panel, id);
  if (patch) SetPatchWindowColor(patch, red, green, blue);
}
