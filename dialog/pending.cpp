// dialog/pending.cpp -- PENDING: the panel is not built yet; its entry points report failure.
#include "dialog/panel.h"
extern "C" int FX FXBeginParms(FxParmsContext*, const char*) { return 0; }
extern "C" int FX FXEndParms(FxParmsContext*) { return 0; }
extern "C" INT_PTR CALLBACK DlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
ATOM RegisterPanelClass(HINSTANCE) { return 0; }
BOOL UnregisterPanelClass(HINSTANCE) { return 0; }
