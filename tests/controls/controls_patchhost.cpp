// tests/controls/controls_patchhost.cpp
#include "tests/controls/controls_patchhost.h"

#include "controls/patch.h"

namespace {

const char kParentClass[] = "PatchTestParent";

// Dispatches the queued messages but drops pointer input: these tests drive patches
// with sent messages, and the display's real pointer (moved by other programs, and
// reported by wine whenever windows come and go) would move the press state too.
void DispatchWithoutPointer() {
  // Mouse messages are taken off the queue and dropped, so they cannot turn up in a later pump.
  // Messages sent with SendMessage never pass this filter.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pumps at least once, then in waits of up to 10 ms. The unsigned difference survives a wrap of
// the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
void WaitWithoutPointer(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    DispatchWithoutPointer();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
  DispatchWithoutPointer();
}

void RegisterParentClass(WNDPROC proc) {
  WNDCLASSA wc = {};
  // The parent class is never unregistered, so later hosts find it here and reuse it.
  if (GetClassInfoA(GetModuleHandleA(nullptr), kParentClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kParentClass;
  RegisterClassA(&wc);
}

}  // namespace

LRESULT CALLBACK PatchHost::ParentProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  // Null until the constructor stores the host, so messages that arrive while the window is being
  // created are passed over by the recording below.
  PatchHost* host = reinterpret_cast<PatchHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (host) {
        HWND patch = reinterpret_cast<HWND>(lParam);
        RECT rc;
        GetClientRect(patch, &rc);
        HDC dc = GetDC(patch);
        // Read without painting first, so the record shows what was on screen when the patch
        // notified, not what it would draw next.
        COLORREF centre = GetPixel(dc, rc.right / 2, rc.bottom / 2);
        ReleaseDC(patch, dc);
        host->notes_.push_back(
            {LOWORD(wParam), HIWORD(wParam), patch, centre, PatchCaptured, GetCapture()});
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(window, &rc);
      HBRUSH brush = CreateSolidBrush(kParentBackground);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      DeleteObject(brush);
      return 1;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

PatchHost::PatchHost(int x, int y, int width, int height) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // Stays 0 when the class was already registered; the destructor then leaves that class alone.
  atom_ = RegisterPatchClass(instance);
  RegisterParentClass(ParentProc);
  parent_ = CreateWindowExA(WS_EX_TOPMOST, kParentClass, "patch test", WS_POPUP, x, y, width,
                            height, nullptr, nullptr, instance, nullptr);
  SetWindowLongPtrA(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(parent_, SW_SHOW);
  SetForegroundWindow(parent_);
  UpdateWindow(parent_);
  DispatchWithoutPointer();
}

PatchHost::~PatchHost() {
  // The windows, child patches included, must go first: Windows refuses to unregister a class that
  // still has windows.
  if (parent_) DestroyWindow(parent_);
  DispatchWithoutPointer();
  if (atom_) UnregisterPatchClass(GetModuleHandleA(nullptr));
}

HWND PatchHost::AddPatch(DWORD style, const char* text, int id, int x, int y, int width,
                         int height) {
  // For a child window the menu argument carries the control id, which comes back in WM_COMMAND.
  HWND patch = CreateWindowExA(0, "patch", text, style, x, y, width, height, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(parent_);
  DispatchWithoutPointer();
  return patch;
}

// Tries up to 25 times with 40 ms between, about a second. The focus is checked before and after
// read(), so a false result does not mean that read() never ran.
bool WhileFocused(HWND parent, HWND focus, const std::function<void()>& read) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    SetForegroundWindow(parent);
    // Skipped when the focus is already right, so a pressed patch gets no needless focus messages.
    if (GetFocus() != focus) SetFocus(focus);
    DispatchWithoutPointer();
    if (GetFocus() == focus) {
      read();
      if (GetFocus() == focus) return true;
    }
    WaitWithoutPointer(40);
  }
  return false;
}

void RepaintNow(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  // Paints directly, without the message queue, which makes this fit for use inside WhileFocused.
  UpdateWindow(window);
}

COLORREF RawPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

// Pumps messages, unlike RawPixel, so it does not belong inside a WhileFocused read.
COLORREF PixelOf(HWND window, int x, int y) {
  UpdateWindow(window);
  DispatchWithoutPointer();
  HDC dc = GetDC(window);
  COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

COLORREF CentreOf(HWND window) {
  RECT rc;
  GetClientRect(window, &rc);
  return PixelOf(window, rc.right / 2, rc.bottom / 2);
}
