// dialog/panelclass.cpp
// The module's "fxdialog" window class: the system dialog class copied with a
// light-grey background and the module's instance.
#include "dialog/panelclass.h"

ATOM RegisterPanelClass(HINSTANCE instance) {
  WNDCLASSA wc;
  if (!GetClassInfoA(nullptr, MAKEINTATOM(32770), &wc)) return 0;
  wc.lpszClassName = "fxdialog";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.hInstance = instance;
  return RegisterClassA(&wc);
}

BOOL UnregisterPanelClass(HINSTANCE instance) { return UnregisterClassA("fxdialog", instance); }
