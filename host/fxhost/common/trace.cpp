// host/fxhost/common/trace.cpp
#include "host/fxhost/common/trace.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Milliseconds since the process was created, on the system clock.
double SinceStart() {
  FILETIME created, exited, kernel, user, now;
  // Only the creation time is used, but the call needs all four addresses.
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimePreciseAsFileTime(&now);
  ULARGE_INTEGER a, b;
  a.LowPart = created.dwLowDateTime;
  a.HighPart = created.dwHighDateTime;
  b.LowPart = now.dwLowDateTime;
  b.HighPart = now.dwHighDateTime;
  // FILETIME counts units of 100 ns, so 10,000 make a millisecond. A clock set back to before the
  // process's creation gives 0, not a huge unsigned difference.
  return b.QuadPart > a.QuadPart ? static_cast<double>(b.QuadPart - a.QuadPart) / 1e4 : 0;
}

// Negative means that this thread has made no mark yet.
thread_local double lastMark = -1;

// The variable's value: "1" for stderr, else the file the lines are appended to.
const std::wstring& TraceTarget() {
  // Read once, at the first use; later changes to the environment have no effect.
  static const std::wstring target = [] {
    wchar_t value[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"FXHOST_TRACE", value, MAX_PATH);
    // A length of MAX_PATH or more means that the value did not fit, and the trace then stays off.
    return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
  }();
  return target;
}

}  // namespace

bool TraceOn() { return !TraceTarget().empty(); }

namespace {

void TraceLine(const std::wstring& line) {
  const std::wstring& target = TraceTarget();
  // The file is opened and closed for each line, so earlier lines are already written if the
  // process dies.
  FILE* out = target == L"1" ? stderr : _wfopen(target.c_str(), L"a");
  if (!out) return;
  fwprintf(out, L"fxhost trace: %ls\n", line.c_str());
  if (out == stderr)
    fflush(out);
  else
    fclose(out);
}

std::wstring Milliseconds(double ms) {
  wchar_t text[32];
  swprintf(text, 32, L"%.1f ms", ms);
  return text;
}

}  // namespace

void TraceMark(const wchar_t* phase) {
  if (!TraceOn()) return;
  double now = SinceStart();
  // With marks at 258.5 and 410.8 ms, the second reports 152.3 ms.
  double since = lastMark < 0 ? now : now - lastMark;
  lastMark = now;
  TraceLine(std::wstring(phase) + L" " + Milliseconds(since) + L" (at " + Milliseconds(now) +
            L")");
}

void TraceTotal(const wchar_t* phase, double milliseconds) {
  if (!TraceOn()) return;
  TraceLine(std::wstring(phase) + L" busy " + Milliseconds(milliseconds));
}
