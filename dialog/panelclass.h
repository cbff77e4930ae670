// dialog/panelclass.h
// The module's "fxdialog" window class: the system dialog class copied with a
// light-grey background and the module's instance. When it exists is decided in
// dialog/windowclasses.h.
#ifndef POSTER_DIALOG_PANELCLASS_H
#define POSTER_DIALOG_PANELCLASS_H

#include <windows.h>

ATOM RegisterPanelClass(HINSTANCE instance);
BOOL UnregisterPanelClass(HINSTANCE instance);

#endif
