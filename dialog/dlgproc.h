// dialog/dlgproc.h
// The panel's dialog procedure: one handler per message. The module exports it as
// DlgProc, and the panel is built with that export.
#ifndef POSTER_DIALOG_DLGPROC_H
#define POSTER_DIALOG_DLGPROC_H

#include <windows.h>

INT_PTR PanelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
