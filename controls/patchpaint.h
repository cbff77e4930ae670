// controls/patchpaint.h
// The patch control's WM_PAINT work: colour from the window text or word, fill (or the
// pressed look), then the black frame or the bevel.
#ifndef POSTER_CONTROLS_PATCHPAINT_H
#define POSTER_CONTROLS_PATCHPAINT_H

#include <windows.h>

void PaintPatch(HWND patch);

#endif
