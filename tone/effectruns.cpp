// tone/effectruns.cpp
// The list's head lives in a thread slot taken by static initialisation, at load, and
// given back by an exit routine, at unload.
#include "tone/effectruns.h"

#include <stdlib.h>

namespace {

DWORD RunsSlot = TLS_OUT_OF_INDEXES;

void FreeRunsSlotAtExit() {
  if (RunsSlot != TLS_OUT_OF_INDEXES) TlsFree(RunsSlot);
  RunsSlot = TLS_OUT_OF_INDEXES;
}

struct RunsSlotAtLoad {
  RunsSlotAtLoad() {
    RunsSlot = TlsAlloc();
    atexit(FreeRunsSlotAtExit);
  }
};
RunsSlotAtLoad runsSlotAtLoad;

const ActiveRun* NewestRun() {
  if (RunsSlot == TLS_OUT_OF_INDEXES) return nullptr;
  return static_cast<const ActiveRun*>(TlsGetValue(RunsSlot));
}

}  // namespace

bool EnterEffectRun(ActiveRun* run) {
  if (RunsSlot == TLS_OUT_OF_INDEXES) return false;
  run->outer = const_cast<ActiveRun*>(NewestRun());
  return TlsSetValue(RunsSlot, run) != FALSE;
}

void LeaveEffectRun(ActiveRun* run) { TlsSetValue(RunsSlot, run->outer); }

bool EffectInUse(const FxEffectContext* context) {
  for (const ActiveRun* run = NewestRun(); run; run = run->outer) {
    if (run->context == context) return true;
    if (context->privateData &&
        (context->privateData == run->blocks[0] || context->privateData == run->blocks[1]))
      return true;
  }
  return false;
}
