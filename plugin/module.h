// plugin/module.h
// Module-wide state: the instance handle, the parameter context of the open panel, and
// the effect runs in progress.
#ifndef POSTER_PLUGIN_MODULE_H
#define POSTER_PLUGIN_MODULE_H

#include "plugin/hostrecords.h"

extern HINSTANCE ModuleInstance;
extern FxParmsContext* CurrentParmsContext;

// An effect run in progress, kept on the stack of the FXApplyEffect that runs it, from
// the making of its block to its release; the newest run first. The host may call the
// entry points from inside a run (its progress callback, its frame library), and on one
// thread: a run on another record nests.
struct ActiveRun {
  const FxEffectContext* context;
  const void* blocks[2];  // the record's parameter block and the run's own block
  ActiveRun* outer;
};
extern ActiveRun* ActiveRuns;

// True while the record is running, or holds a block that a run in progress uses:
// such a record may not start, replace or end an effect.
bool EffectInUse(const FxEffectContext* context);

#endif
