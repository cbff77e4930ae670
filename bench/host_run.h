// bench/host_run.h
// The effect as a host runs it: POSTER.dfx loaded by name, two stand-in frames of one
// data type, an effect record over the whole frame, a progress callback that never
// stops the run.
#ifndef POSTER_BENCH_HOST_RUN_H
#define POSTER_BENCH_HOST_RUN_H

#include <stddef.h>
#include <stdint.h>

#include "base/hostrecords.h"
#include "host/framelib/framelib.h"

struct BenchFrames {
  CFrame* source = nullptr;
  CFrame* destination = nullptr;
  int width = 0, height = 0, dataType = 0;
  size_t bytes = 0;  // of one frame
};

// Both frames with the source filled with pseudo-random bytes; false when they cannot
// be made.
bool MakeFrames(BenchFrames* frames, int width, int height, int dataType);
void FreeFrames(BenchFrames* frames);

// Loads POSTER.dfx from the program's folder; false (with a message) when it cannot.
bool LoadEffect();

// One FXBeginEffect .. FXEndEffect session over the frames, for an area of the given
// size at the top left.
class EffectSession {
 public:
  EffectSession(BenchFrames* frames, const char* text, int areaWidth, int areaHeight);
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;
  bool ok() const { return ok_; }
  // FXApplyEffect's result.
  int Apply();
  // The module's row driver over the same record with a transform that does nothing:
  // the progress reports and the frame library's rows alone (the module's code, linked
  // from poster_core). Its result.
  int DriveRowsOnly();

 private:
  FxEffectContext context_;
  bool ok_ = false;
};

#endif
