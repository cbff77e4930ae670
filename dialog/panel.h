// dialog/panel.h
// The one panel of the process: built from template 101 in the host's font as a
// modeless child of the host's window, and torn down with its parameter block.
#ifndef POSTER_DIALOG_PANEL_H
#define POSTER_DIALOG_PANEL_H

#include "base/hostrecords.h"

extern HWND PanelWindow;

// 1 when the panel was made inside context->parentWindow with the dialog procedure
// proc; 0 while one exists. Both window classes must stand (dialog/windowclasses.h).
int CreatePanel(FxParmsContext* context, DLGPROC proc);
// Destroys the panel and releases the record's parameter block; always 1.
int DestroyPanel(FxParmsContext* context);

#endif
