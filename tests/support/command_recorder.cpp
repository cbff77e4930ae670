// tests/support/command_recorder.cpp
#include "tests/support/command_recorder.h"

namespace {
const char kRecorderProp[] = "PosterCommandRecorder";
}

// The property goes on before the procedure is swapped, because Proc finds its recorder through it
// and uses the pointer without a check.
CommandRecorder::CommandRecorder(HWND window) : window_(window) {
  SetPropA(window_, kRecorderProp, this);
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandRecorder::Proc)));
}

CommandRecorder::~CommandRecorder() {
  // A window destroyed earlier took its procedure and property with it, so nothing is left to put
  // back.
  if (!IsWindow(window_)) return;
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  RemovePropA(window_, kRecorderProp);
}

LRESULT CALLBACK CommandRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CommandRecorder* self = static_cast<CommandRecorder*>(GetPropA(window, kRecorderProp));
  if (message == WM_COMMAND)
    self->commands_.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  // CallWindowProcA is needed because previous_ may be a handle and not a plain function address.
  return CallWindowProcA(self->previous_, window, message, wParam, lParam);
}
