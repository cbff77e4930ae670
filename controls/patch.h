// controls/patch.h
// The "patch" window class: a colour swatch that can act as a push button.
//
// Colour: the window word at offset 0 (a COLORREF), or the window text when it is not
// empty: a prefix character then "n,n,n"; prefix H/h reads hue, saturation, lightness,
// any other red, green, blue; a prefix a..z paints plainly.
// Notifications to the parent: WM_COMMAND, LOWORD(wParam) the control id, HIWORD(wParam)
// 0 for a click and 1 for a double click, lParam the patch window.
#ifndef POSTER_CONTROLS_PATCH_H
#define POSTER_CONTROLS_PATCH_H

#include <windows.h>

#define PATCH_FLAT 0x00000001L  // black frame, plain fill, no space-bar press

ATOM RegisterPatchClass(HINSTANCE instance);
BOOL UnregisterPatchClass(HINSTANCE instance);
// Stores the colour word and empties the text, which repaints.
void SetPatchWindowColor(HWND patch, BYTE red, BYTE green, BYTE blue);
LRESULT CALLBACK PatchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Process-wide press state, shared by every patch.
extern int PatchCaptured;
extern int PatchPointerInside;

#endif
