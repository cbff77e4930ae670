// tests/fxhost/preview/preview_process.cpp
#include "tests/fxhost/preview/preview_process.h"

#include "host/fxhost/preview/preview_ids.h"
#include "tests/fxhost/fxhost_files.h"
#include "tests/fxhost/fxhost_process.h"
#include "tests/support/message_pump.h"

namespace {

// Runs one child process for a test and follows it through its process handle. Its output goes to
// a temporary file that Err reads back by path. To find the window, WaitForWindow passes a
// WindowSearch through EnumWindows to a callback, which stops at the first visible match. Both
// waits go through PumpUntil, and the destructor ends the process before it deletes the file.
struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindPreviewWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t cls[64] = L"";
  GetClassNameW(window, cls, 64);
  if (owner == search->process && lstrcmpW(cls, PREVIEW_WINDOW_CLASS) == 0 &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

PreviewProcess::PreviewProcess(const std::vector<std::wstring>& args, const std::wstring& folder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int serial = 0;
  // The process id separates test programs running side by side, the counter separates objects
  // within one: the second object in process 1234 gets preview_err_1234_2.txt.
  errPath_ = std::wstring(temp) + L"preview_err_" + std::to_wstring(GetCurrentProcessId()) +
             L"_" + std::to_wstring(++serial) + L".txt";
  HANDLE err = CaptureFile(errPath_);
  PROCESS_INFORMATION info = {};
  if (StartFxhost(args, folder, err, err, &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
  }
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
}

PreviewProcess::~PreviewProcess() {
  if (process_) {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_, 99);
      // TerminateProcess returns before the process is gone, and a file it still holds open could
      // not be deleted below.
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  DeleteFileW(errPath_.c_str());
}

HWND PreviewProcess::WaitForWindow(DWORD timeoutMs) {
  WindowSearch search = {id_, nullptr};
  if (!process_) return nullptr;
  PumpUntil(
      [&] {
        EnumWindows(FindPreviewWindow, reinterpret_cast<LPARAM>(&search));
        // An early exit ends the wait at once instead of using up the timeout.
        return search.found != nullptr || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
      },
      timeoutMs);
  return search.found;
}

bool PreviewProcess::WaitForExit(DWORD timeoutMs, DWORD* code) {
  if (!process_) return false;
  bool ended = PumpUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; },
                         timeoutMs);
  // On a timeout *code keeps the value the caller gave it.
  if (ended && code) GetExitCodeProcess(process_, code);
  return ended;
}

std::string PreviewProcess::Err() const { return ReadBytes(errPath_); }
