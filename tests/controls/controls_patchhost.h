// tests/controls/controls_patchhost.h
// A visible top-level parent for patch windows, with the "patch" class registered for
// the test executable while it lives. The parent records every WM_COMMAND it receives,
// together with what the notifying patch showed at that moment. The helpers below pump
// messages without the real pointer's input, so that sent messages alone drive the
// patches; tests of real input pump with tests/support/message_pump.h instead.
#ifndef POSTER_TESTS_CONTROLS_PATCHHOST_H
#define POSTER_TESTS_CONTROLS_PATCHHOST_H

#include <windows.h>

#include <functional>
#include <vector>

struct PatchNote {
  WORD id;
  WORD code;
  HWND patch;         // lParam
  COLORREF centre;    // the patch's centre pixel when the notification arrived
  int captured;       // PatchCaptured at that moment
  HWND capture;       // GetCapture() at that moment
};

// Parent background, shown where a patch leaves pixels untouched.
const COLORREF kParentBackground = RGB(1, 2, 3);

class PatchHost {
 public:
  // The parent's client area at screen position (x, y).
  PatchHost(int x = 60, int y = 60, int width = 240, int height = 160);
  ~PatchHost();
  PatchHost(const PatchHost&) = delete;
  PatchHost& operator=(const PatchHost&) = delete;

  ATOM patchClass() const { return atom_; }
  HWND parent() const { return parent_; }
  // A patch child of the parent at client position (x, y); width x height is its client
  // area, since no border style is given.
  HWND AddPatch(DWORD style, const char* text, int id, int x, int y, int width, int height);
  const std::vector<PatchNote>& notes() const { return notes_; }
  void ClearNotes() { notes_.clear(); }

 private:
  static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  ATOM atom_ = 0;
  HWND parent_ = nullptr;
  std::vector<PatchNote> notes_;
};

// Runs read() while `focus` has the keyboard focus in the foreground window `parent`,
// and runs it again when the focus was gone afterwards: other test programs share the
// display and may take the foreground at any time. read() must not pump messages
// (paint with RepaintNow, read with RawPixel). False when the focus could not be held.
bool WhileFocused(HWND parent, HWND focus, const std::function<void()>& read);
// Invalidates the whole window and paints it at once.
void RepaintNow(HWND window);
// A pixel of the window's client area as it is now.
COLORREF RawPixel(HWND window, int x, int y);

// Paints what is pending (UpdateWindow, then the queued messages) and reads a pixel of
// the window's client area.
COLORREF PixelOf(HWND window, int x, int y);
// Pixel of the client area's centre.
COLORREF CentreOf(HWND window);

#endif
