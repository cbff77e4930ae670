// dialog/windowclasses.h
// When the module's two window classes exist. The DLL entry point and the panel's
// session call these and nothing else registers or unregisters either class.
//
// "fxdialog", the panel's dialog class, is registered at load. The first panel takes
// that registration over: its close unregisters the class. From then on every panel
// registers it as it opens and unregisters it as it closes. A close with no panel open
// leaves it as it is, and whatever still stands goes at unload.
//
// "patch", the rows' swatches, exists while a panel is open: registered before the
// panel is built (its template names the class) and unregistered once the panel is
// gone. A panel cannot open while an earlier panel's "patch" is still registered.
#ifndef POSTER_DIALOG_WINDOWCLASSES_H
#define POSTER_DIALOG_WINDOWCLASSES_H

#include <windows.h>

void RegisterClassesAtLoad(HINSTANCE instance);
void UnregisterClassesAtUnload(HINSTANCE instance);
// Before a panel is built: 1 when both classes stand, 0 when "patch" could not be
// registered.
int RegisterPanelClasses(HINSTANCE instance);
// After the panel is destroyed.
void UnregisterPanelClasses(HINSTANCE instance);

#endif
