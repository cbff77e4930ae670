// tests/support/panel_host.cpp
#include "tests/support/panel_host.h"

#include <commctrl.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char kFrameClass[] = "PosterTestFrame";
const char kHostClass[] = "PosterTestHost";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce() {
  // Window classes belong to the process, so the first PanelHost registers them and later ones
  // find the work done.
  static bool done = false;
  if (done) return;
  done = true;
  // A dialog whose template names an unregistered control class cannot be created, so the bar
  // controls, the trackbar among them, are registered before a panel is opened.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&icc)) {
    fprintf(stderr, "InitCommonControlsEx failed\n");
    std::abort();
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
  wc.lpszClassName = kHostClass;
  RegisterClassA(&wc);
}

}  // namespace

PanelHost::PanelHost(HostKind kind) {
  RegisterOnce();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  frame_ = CreateWindowExA(0, kFrameClass, "Panel test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           40, 30, 520, 400, nullptr, nullptr, instance, nullptr);
  // Only a starting value, replaced by the frame's real client size; if the frame is missing, the
  // check below aborts.
  RECT client = {0, 0, 400, 300};
  if (frame_) GetClientRect(frame_, &client);
  if (kind == HostKind::ChildOfFrame)
    host_ = CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            client.right, client.bottom, frame_, nullptr, instance, nullptr);
  else
    host_ = CreateWindowExA(0, kHostClass, "Panel test popup",
                            WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 600, 60, 300,
                            320, frame_, nullptr, instance, nullptr);
  if (!frame_ || !host_) {
    fprintf(stderr, "cannot create the host windows (error %lu)\n", GetLastError());
    std::abort();
  }
  // A child window cannot be the foreground window, so its frame is brought forward instead. The
  // popup is a top-level window owned by the frame and can be activated itself.
  HWND top = kind == HostKind::ChildOfFrame ? frame_ : host_;
  SetForegroundWindow(top);
  SetActiveWindow(top);
  PumpPanelMessages();
}

PanelHost::~PanelHost() {
  // The host goes first, because destroying the frame also destroys its child or owned popup and
  // would leave host_ naming a dead window.
  if (host_) DestroyWindow(host_);
  if (frame_) DestroyWindow(frame_);
  PumpPanelMessages();
}

// "#32770" is the system's class for dialogs. Only direct children of the host are searched, and
// the result is null when no panel is open.
HWND PanelHost::panel() const { return FindWindowExA(host_, nullptr, "#32770", nullptr); }

// Each search starts after the window found last, so every dialog directly under the host is
// counted once.
int PanelHost::panelCount() const {
  int count = 0;
  for (HWND w = FindWindowExA(host_, nullptr, "#32770", nullptr); w;
       w = FindWindowExA(host_, w, "#32770", nullptr))
    ++count;
  return count;
}

FxParmsContext ParmsContextFor(HWND parent, const char* faceName, WORD pointSize,
                               uint32_t dataType) {
  FxParmsContext context;
  // Fields that are not set below stay zero.
  memset(&context, 0, sizeof context);
  context.parentWindow = parent;
  // A face name too long for the field is cut, and lstrcpynA still ends it with a zero.
  lstrcpynA(context.faceName, faceName, sizeof context.faceName);
  context.pointSize = pointSize;
  context.dataType = dataType;
  return context;
}

// Empties the queue three times with a wait of at most 10 ms after each round, so that messages
// caused by the earlier ones, or arriving a little late, are handled before the caller goes on.
void PumpPanelMessages() {
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      HWND dialog = msg.hwnd;
      // Climbs from the message's window to the nearest dialog below the top-level window, so a
      // key sent to a control is offered to the panel that holds it. A message without a window
      // skips the climb and is dispatched plainly.
      while (dialog && dialog != top) {
        char name[16] = "";
        GetClassNameA(dialog, name, sizeof name);
        if (strcmp(name, "#32770") == 0) break;
        dialog = GetParent(dialog);
      }
      // IsDialogMessageA does the dialog's keyboard handling, such as moving the focus on Tab.
      // When it returns true it has already dispatched the message, and dispatching it again would
      // deliver it twice.
      if (dialog && dialog != top && IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string WindowTextOf(HWND window) {
  char text[1024] = "";
  // Longer texts are cut to 1023 characters; a window without text gives an empty string.
  GetWindowTextA(window, text, sizeof text);
  return text;
}

RECT ScreenRectOf(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  return rect;
}

POINT ClientCentreOf(HWND control) {
  RECT rect = {};
  GetClientRect(control, &rect);
  // In the control's own client coordinates, with halves dropped: a client area of 101 by 20 gives
  // (50, 10).
  POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  return centre;
}
