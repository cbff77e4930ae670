// host/fxhost/common/stop.cpp
#include "host/fxhost/common/stop.h"

#include "host/fxhost/common/error.h"

namespace {

// Set by the control handler's thread, read by the threads doing the work.
volatile LONG stopCount = 0;

// Plain bytes on stderr: the handler runs on a thread of its own while the main thread
// may be anywhere, so it takes no locks of the C runtime.
void Say(const char* text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (err && err != INVALID_HANDLE_VALUE) WriteFile(err, text, lstrlenA(text), &written, nullptr);
}

}  // namespace

BOOL WINAPI ConsoleStopHandler(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (InterlockedIncrement(&stopCount) > 1) {
        Say("\nfxhost: stopped at once by a second Ctrl+C; the output in progress is not "
            "written\n");
        TerminateProcess(GetCurrentProcess(), EXIT_STOPPED);
      }
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process when the handler returns: give the run a moment
      // to stop by itself and clean up (the process usually exits during the wait).
      InterlockedIncrement(&stopCount);
      Sleep(3000);
      return TRUE;
    default:
      return FALSE;
  }
}

void InstallStopHandler() { SetConsoleCtrlHandler(ConsoleStopHandler, TRUE); }

bool StopRequested() { return InterlockedCompareExchange(&stopCount, 0, 0) != 0; }

void FailStopped() { Fail(L"stopped by Ctrl+C; no output written", EXIT_STOPPED); }

void CheckNotStopped() {
  if (StopRequested()) FailStopped();
}
