// host/fxhost/common/trace.cpp
#include "host/fxhost/common/trace.h"

#include <windows.h>

#include <cstdio>

namespace {

// Milliseconds since the process was created, on the system clock.
double SinceStart() {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimePreciseAsFileTime(&now);
  ULARGE_INTEGER a, b;
  a.LowPart = created.dwLowDateTime;
  a.HighPart = created.dwHighDateTime;
  b.LowPart = now.dwLowDateTime;
  b.HighPart = now.dwHighDateTime;
  return b.QuadPart > a.QuadPart ? static_cast<double>(b.QuadPart - a.QuadPart) / 1e4 : 0;
}

thread_local double lastMark = -1;

}  // namespace

bool TraceOn() {
  static const bool on = GetEnvironmentVariableW(L"FXHOST_TRACE", nullptr, 0) > 0;
  return on;
}

void TraceMark(const wchar_t* phase) {
  if (!TraceOn()) return;
  double now = SinceStart();
  double since = lastMark < 0 ? now : now - lastMark;
  lastMark = now;
  fwprintf(stderr, L"fxhost trace: %ls %.1f ms (at %.1f ms)\n", phase, since, now);
  fflush(stderr);
}
