// dialog/titlebutton.h
// The title button: its help box and the help cursor shown over it.
#ifndef POSTER_DIALOG_TITLEBUTTON_H
#define POSTER_DIALOG_TITLEBUTTON_H

#include <windows.h>

// The help box from strings titleId + 1 (caption) and titleId + 2 (text); always 1.
int ShowHelpBox(HWND panel, int titleId);
// WM_SETCURSOR: the help cursor over the title button (1), else 0.
int SetTitleCursor(HWND panel, HWND under);

#endif
