// tone/effectruns.cpp
#include "tone/effectruns.h"

ActiveRun* ActiveRuns = nullptr;

bool EffectInUse(const FxEffectContext* context) {
  for (const ActiveRun* run = ActiveRuns; run; run = run->outer) {
    if (run->context == context) return true;
    if (context->privateData &&
        (context->privateData == run->blocks[0] || context->privateData == run->blocks[1]))
      return true;
  }
  return false;
}
