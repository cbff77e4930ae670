// host/fxhost/effect/effect_run.h
// One effect run on host frames, in the order a host calls: FXQuery, FXBeginEffect
// with the parameter text, FXApplyEffect, FXEndEffect. The image travels through two
// frames of the frame library: the source, and a destination that starts as a copy.
#ifndef POSTER_FXHOST_EFFECT_RUN_H
#define POSTER_FXHOST_EFFECT_RUN_H

#include <functional>
#include <string>

#include "host/framelib/framelib.h"
#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/image/image.h"

// A frame of the frame library, destroyed with its owner.
class HostFrame {
 public:
  HostFrame(int width, int height, int dataType);  // fails with a message
  ~HostFrame() { CFrame::Destroy(frame_); }
  HostFrame(const HostFrame&) = delete;
  HostFrame& operator=(const HostFrame&) = delete;
  CFrame* Get() const { return frame_; }

 private:
  CFrame* frame_ = nullptr;
};

// Packed colour pixels of an image into a frame of its data type, and back.
void CopyIntoFrame(const Image& image, CFrame* frame);
void CopyFromFrame(CFrame* frame, Image* image);

// Called for every progress report with rows done and the total; true asks to stop.
typedef std::function<bool(int done, int total)> ProgressFn;

enum class EffectOutcome { Done, Stopped, Failed };

struct EffectResult {
  EffectOutcome outcome = EffectOutcome::Failed;
  std::wstring failure;  // what went wrong, for Failed
};

// Runs the effect over the whole of src into dst (same size and data type).
EffectResult RunEffect(const EffectModule& effect, const std::string& parms, CFrame* src,
                       CFrame* dst, const ProgressFn& progress);
// The same over the top rows of the frames only: the record's area is those rows, for a
// host that runs the effect a band at a time.
EffectResult RunEffectOnRows(const EffectModule& effect, const std::string& parms, CFrame* src,
                             CFrame* dst, int rows, const ProgressFn& progress);
// The same over an image's colour channels, which are replaced by the result when
// the run is done and left as they were otherwise.
EffectResult ApplyEffectToImage(const EffectModule& effect, const std::string& parms,
                                Image* image, const ProgressFn& progress);

#endif
