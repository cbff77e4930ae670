// dialog/panelcontrols.h
// Enabling panel controls and colouring the rows' patches; missing controls are skipped.
#ifndef POSTER_DIALOG_PANELCONTROLS_H
#define POSTER_DIALOG_PANELCONTROLS_H

#include <windows.h>

// 1 when the control already had that state, else EnableWindow's answer; 0 when missing.
int EnableControl(HWND panel, int id, int enabled);
void SetPatchColor(HWND panel, int id, BYTE red, BYTE green, BYTE blue);

#endif
