// plugin/module.cpp
// Module-wide state shared by the entry points.
#include "plugin/module.h"

// Keeps the module's shared state and searches the nested runs for a host record or its block.
HINSTANCE ModuleInstance = nullptr;
FxParmsContext* CurrentParmsContext = nullptr;
ActiveRun* ActiveRuns = nullptr;

bool EffectInUse(const FxEffectContext* context) {
  for (const ActiveRun* run = ActiveRuns; run; run = run->outer) {
    if (run->context == context) return true;
    // A null block must not match an empty slot.
    if (context->privateData &&
        (context->privateData == run->blocks[0] || context->privateData == run->blocks[1]))
      return true;
  }
  return false;
}
