// host/fxhost/effect/crash_guard.h
// Calls into an effect module under a structured-exception frame of the host's own, as
// a host guards a plug-in: an access violation, a division by zero or a stack overflow
// inside the module becomes a report instead of the end of the process (and instead of
// the system's debugger). The frame is the outermost of the call, so the module's own
// handlers still see their exceptions first. After a crash nothing more of the module
// is called, its unloading included: its state is unknown.
#ifndef POSTER_FXHOST_CRASH_GUARD_H
#define POSTER_FXHOST_CRASH_GUARD_H

#include <windows.h>

#include <functional>
#include <string>

struct CrashReport {
  DWORD code = 0;
  const void* address = nullptr;
  // The first two parameters of the exception: for an access violation read (0), write
  // (1) or execute (8) and the address; for Wine's stub of an entry point that a
  // dependency lacks, the names of the DLL and of the entry point.
  ULONG_PTR parameters[2] = {0, 0};
};

// Runs call; true with its result in *result when it returned, false with the report
// filled when an exception ended it. call must not throw.
bool GuardedCall(const std::function<int()>& call, int* result, CrashReport* report);
// Runs call; an exception ending it fails with EXIT_FAILED and "the effect crashed (...)".
int CallEffect(const std::function<int()>& call);
// True once a call under the guard has crashed.
bool EffectCrashed();
// "exception 0xC0000005 access violation writing 0x00000000, POSTER.dfx+0x15B4".
std::wstring DescribeCrash(const CrashReport& report);
// For a crash outside the guard: the same report on stderr and exit status 1, at once
// and without the system's debugger.
void InstallCrashBackstop();

#endif
