// dialog/slider.h
// The panel's sliders: set-up from the trackbar's own window text, position, and the
// scroll messages turned into WM_COMMAND for the panel. A missing control gives 0.
#ifndef POSTER_DIALOG_SLIDER_H
#define POSTER_DIALOG_SLIDER_H

#include <windows.h>

int SetupTrackbar(HWND panel, int id, int position, int minimum, int maximum);
int SetTrackbarPos(HWND panel, int id, int position);
int GetTrackbarPos(HWND panel, int id);
// WM_COMMAND to the trackbar's parent: code 1 while the thumb is dragged, 2 otherwise.
void ForwardTrackbarScroll(HWND panel, HWND control, WORD code);

#endif
