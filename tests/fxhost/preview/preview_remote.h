// tests/fxhost/preview/preview_remote.h
// Reading the windows of another process, as the preview tests must: texts through
// WM_GETTEXT (which the system carries across), a trackbar's thumb through a buffer in
// the other process (TBM_GETTHUMBRECT takes a pointer that is not carried across), and
// screen pixels, which show what that process drew.
#ifndef POSTER_TESTS_PREVIEW_REMOTE_H
#define POSTER_TESTS_PREVIEW_REMOTE_H

#include <windows.h>

#include <string>

// The window's text, or "<no answer>" when it does not answer within a second.
std::string RemoteText(HWND window);
// The thumb of a trackbar owned by process, in screen coordinates; false on failure.
bool RemoteThumbRect(HANDLE process, HWND trackbar, RECT* rect);
// The centre of a window in screen coordinates.
POINT ScreenCentre(HWND window);
// The colour on the screen at a screen point, CLR_INVALID when it cannot be read.
COLORREF ScreenPixel(POINT at);

#endif
