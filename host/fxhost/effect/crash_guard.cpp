// host/fxhost/effect/crash_guard.cpp
// The guard frame is an exception registration record on the stack, linked at the head
// of the thread's chain (fs:[0]) around the call. Its handler unwinds the frames above
// it (so their own unwind handlers run) and jumps back to the guard. The compiler's own
// exceptions do not use this chain (DWARF unwinding) and pass through unchanged.
#include "host/fxhost/effect/crash_guard.h"

#include <intrin.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/fault_names.h"

namespace {

volatile LONG crashed = 0;

// Raised by Wine's loader in place of an import that it could not bind.
const DWORD kWineStub = 0x80000100u;

struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD record;  // first: the handler gets its address
  jmp_buf jump;
  CrashReport* report;
};

EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* exception, void* establisher,
                                           CONTEXT*, void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  GuardFrame* frame = static_cast<GuardFrame*>(establisher);
  frame->report->code = exception->ExceptionCode;
  frame->report->address = exception->ExceptionAddress;
  if (exception->NumberParameters >= 2) {
    frame->report->parameters[0] = exception->ExceptionInformation[0];
    frame->report->parameters[1] = exception->ExceptionInformation[1];
  }
  RtlUnwind(establisher, nullptr, exception, nullptr);
  longjmp(frame->jump, 1);
}

std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

std::wstring Where(const void* address) {
  wchar_t text[MAX_PATH + 16];
  if (ModuleOffset(address, text, MAX_PATH + 16)) return text;
  return L"outside every module, at " + HexCode(static_cast<DWORD>(
                                            reinterpret_cast<uintptr_t>(address)));
}

LONG WINAPI Backstop(EXCEPTION_POINTERS* pointers) {
  // The process may be in any state: no allocation, one write, then the end.
  const EXCEPTION_RECORD* exception = pointers->ExceptionRecord;
  char where[MAX_PATH + 32];
  if (!ModuleOffset(exception->ExceptionAddress, where, sizeof where))
    snprintf(where, sizeof where, "no module+0x%lX",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(exception->ExceptionAddress)));
  char text[MAX_PATH + 96];
  int length = snprintf(text, sizeof text, "\nfxhost: crashed (exception 0x%08lX, %s)\n",
                        static_cast<unsigned long>(exception->ExceptionCode), where);
  DWORD written = 0;
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (length > 0 && err && err != INVALID_HANDLE_VALUE) WriteFile(err, text, length, &written, nullptr);
  TerminateProcess(GetCurrentProcess(), EXIT_FAILED);
  return EXCEPTION_EXECUTE_HANDLER;
}

int CallThrough(const std::function<int()>* call) { return (*call)(); }

}  // namespace

bool GuardedCall(const std::function<int()>& call, int* result, CrashReport* report) {
  GuardFrame frame;
  frame.report = report;
  volatile int value = 0;
  if (setjmp(frame.jump) != 0) {
    InterlockedExchange(&crashed, 1);
    return false;
  }
  frame.record.Next = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
  frame.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(GuardHandler);
  __writefsdword(0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(&frame.record)));
  value = CallThrough(&call);
  __writefsdword(0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(frame.record.Next)));
  *result = value;
  return true;
}

int CallEffect(const std::function<int()>& call) {
  int result = 0;
  CrashReport report;
  if (!GuardedCall(call, &result, &report))
    Fail(L"the effect crashed (" + DescribeCrash(report) + L"); no output written");
  return result;
}

bool EffectCrashed() { return InterlockedCompareExchange(&crashed, 0, 0) != 0; }

std::wstring DescribeCrash(const CrashReport& report) {
  std::wstring text = L"exception " + HexCode(report.code);
  const char* name = ExceptionName(report.code);
  if (name) text += L" " + Wide(name);
  if (report.code == EXCEPTION_ACCESS_VIOLATION)
    text += L" " + Wide(AccessName(report.parameters[0])) + L" " +
            HexCode(static_cast<DWORD>(report.parameters[1]));
  if (report.code == kWineStub && report.parameters[0] && report.parameters[1] > 0xFFFF) {
    // Two names of the loader's own, NUL-terminated.
    std::string dll = reinterpret_cast<const char*>(report.parameters[0]);
    std::string entry = reinterpret_cast<const char*>(report.parameters[1]);
    text += L": a call to the entry point " + std::wstring(entry.begin(), entry.end()) +
            L" of " + std::wstring(dll.begin(), dll.end()) + L", which " +
            std::wstring(dll.begin(), dll.end()) + L" does not export";
  }
  return text + L", " + Where(report.address);
}

void InstallCrashBackstop() { SetUnhandledExceptionFilter(Backstop); }
