// tone/effectruns.h
// The effect calls in progress, in one table of the module's that every thread sees.
// FXBeginEffect, FXApplyEffect and FXEndEffect each mark the record they work on for as
// long as they work on it. A call that finds its record, or a block its record holds,
// marked by another call in progress (a run on another thread, or the run the host is
// calling from inside) touches nothing and answers 0. Marks change by interlocked
// operations only: no call waits for another.
//
// A run the host left without returning through it (a longjmp or an exception unwound
// past the module from its progress callback or frame library) keeps its mark. The next
// call on that record recognises the run as abandoned and puts the record back: the
// run's block released, the parameter block in privateData again.
#ifndef POSTER_TONE_EFFECTRUNS_H
#define POSTER_TONE_EFFECTRUNS_H

#include "base/hostrecords.h"

struct EffectMark;

// Marks the record for one entry point's call; frame is that entry point's own frame
// (__builtin_frame_address(0)), which tells a caller from inside a run on this thread
// from one after the run was abandoned. Abandoned runs on the record are put back first.
// Null, with the record untouched, while another call works on the record or on a block
// it holds, or when the table has no room.
EffectMark* MarkEffectCall(FxEffectContext* context, const void* frame);
// The marked call is about to release the block its record held: a block allocated
// anew at that address is someone else's.
void ForgetEffectBlock(EffectMark* mark);
// The marked call's run from here on: its block as allocated, the map it puts into
// privateData, and a word of its own stack frame that lies above every call the host
// makes from inside the run.
void MarkEffectRun(EffectMark* mark, void* allocation, const void* map,
                   volatile uint32_t* stackWord);
// The run has given the record back; the call goes on until UnmarkEffectCall.
void EndEffectRun(EffectMark* mark);
void UnmarkEffectCall(EffectMark* mark);

#endif
