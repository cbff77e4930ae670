// tone/effectruns.h
// The effect runs in progress. The host may call the entry points from inside a run
// (its progress callback, its frame library): a run on another record nests, while a
// call on the running record must not start, replace or end it. The list is the
// calling thread's own, so that a host running separate records on separate threads
// never sees another thread's runs.
#ifndef POSTER_TONE_EFFECTRUNS_H
#define POSTER_TONE_EFFECTRUNS_H

#include "base/hostrecords.h"

// One run, kept on the stack of the PosterizeApply that runs it, from the making of its
// block to its release; the newest run first.
struct ActiveRun {
  const FxEffectContext* context;
  const void* blocks[2];  // the record's parameter block and the run's own block
  ActiveRun* outer;
};

// Lists the run as the thread's newest; false (nothing listed) when the system has no
// thread slot left for the list.
bool EnterEffectRun(ActiveRun* run);
// Takes the newest run off again; every successful EnterEffectRun has one.
void LeaveEffectRun(ActiveRun* run);

// True while the record is running on this thread, or holds a block that a run in
// progress uses: such a record may not start, replace or end an effect.
bool EffectInUse(const FxEffectContext* context);

#endif
