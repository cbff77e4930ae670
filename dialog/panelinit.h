// dialog/panelinit.h
// Filling the panel at WM_INITDIALOG: sliders from the parameter block, and the rows,
// states and patch colours that the image's data type needs.
#ifndef POSTER_DIALOG_PANELINIT_H
#define POSTER_DIALOG_PANELINIT_H

#include <windows.h>

// WM_INITDIALOG's answer: 0, so that the dialog manager leaves the focus alone.
int InitPanel(HWND panel);

#endif
