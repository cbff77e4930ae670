// tests/fxhost/preview/preview_remote.cpp
#include "tests/fxhost/preview/preview_remote.h"

#include <commctrl.h>

// Queries windows that belong to another process. Messages go out with a one-second limit and give
// up on a hung window, so a stuck target fails a check instead of blocking the test. The other
// helpers turn window positions into screen points and read the colour there.
std::string RemoteText(HWND window) {
  char text[512] = "";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 1000, &length))
    return "<no answer>";
  // A reported length of 512 or more is cut to 511, the most characters that fit before the
  // terminator.
  return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

bool RemoteThumbRect(HANDLE process, HWND trackbar, RECT* rect) {
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  if (!remote) return false;
  DWORD_PTR ignored = 0;
  SIZE_T read = 0;
  // The address means nothing in this process, so the filled RECT has to be copied back, and a
  // partial copy counts as failure.
  bool ok = SendMessageTimeoutA(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(remote),
                                SMTO_ABORTIFHUNG, 1000, &ignored) &&
            ReadProcessMemory(process, remote, rect, sizeof(RECT), &read) && read == sizeof(RECT);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  // The RECT is mapped as two points, its top-left and bottom-right corners.
  if (ok) MapWindowPoints(trackbar, HWND_DESKTOP, reinterpret_cast<POINT*>(rect), 2);
  return ok;
}

POINT ScreenCentre(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  return centre;
}

COLORREF ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  if (!screen) return CLR_INVALID;
  COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return colour;
}
