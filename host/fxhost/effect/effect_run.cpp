// host/fxhost/effect/effect_run.cpp
#include "host/fxhost/effect/effect_run.h"

#include <cstring>
#include <memory>

#include "host/fxclient/effect_record.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/trace.h"
#include "host/fxhost/effect/crash_guard.h"

namespace {

// The callback has no user argument, so the run in progress is found here: effects
// call back on the thread that called them, one run a thread.
struct ActiveRun {
  const ProgressFn* progress = nullptr;
  bool stopAsked = false;
};
thread_local ActiveRun* activeRun = nullptr;

int FX ProgressTrampoline(int done, int total, int /*flag*/) {
  ActiveRun* run = activeRun;
  if (!run) return 0;
  bool stop = false;
  try {
    stop = run->progress && *run->progress && (*run->progress)(done, total);
  } catch (...) {
    // Nothing may unwind through the effect's frames: an error in the callback stops.
    stop = true;
  }
  if (stop) run->stopAsked = true;
  return stop ? 1 : 0;
}

class ActiveRunScope {
 public:
  explicit ActiveRunScope(ActiveRun* run) : previous_(activeRun) { activeRun = run; }
  ~ActiveRunScope() { activeRun = previous_; }
  ActiveRunScope(const ActiveRunScope&) = delete;
  ActiveRunScope& operator=(const ActiveRunScope&) = delete;

 private:
  ActiveRun* previous_;
};

// FXEndEffect for a record that FXBeginEffect accepted: End() on the way out of a run,
// the destructor on every other way but a crash (after which the module is not called
// again).
class EffectSession {
 public:
  EffectSession(const EffectModule& effect, FxEffectContext* context)
      : effect_(effect), context_(context) {}
  ~EffectSession() {
    if (ended_ || EffectCrashed()) return;
    FXEndEffectFn end = effect_.endEffect;
    FxEffectContext* context = context_;
    int result = 0;
    CrashReport report;
    GuardedCall([end, context] { return end(context); }, &result, &report);
  }
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  // A crash here fails the run like one in FXApplyEffect.
  void End() {
    ended_ = true;
    CallEffect([this] { return effect_.endEffect(context_); });
  }

 private:
  const EffectModule& effect_;
  FxEffectContext* context_;
  bool ended_ = false;
};

}  // namespace

HostFrame::HostFrame(int width, int height, int dataType)
    : frame_(CFrame::Create(width, height, dataType)) {
  if (!frame_)
    Fail(L"the frame library cannot make a " + std::to_wstring(width) + L" x " +
         std::to_wstring(height) + L" frame of data type " + std::to_wstring(dataType));
}

void CopyIntoFrame(const Image& image, CFrame* frame) {
  size_t row = static_cast<size_t>(image.width) * ChannelCount(image.kind);
  for (int y = 0; y < image.height; ++y)
    memcpy(frame->Pixels() + y * frame->Stride(), image.colour.data() + y * row, row);
}

void CopyFromFrame(CFrame* frame, Image* image) {
  size_t row = static_cast<size_t>(image->width) * ChannelCount(image->kind);
  for (int y = 0; y < image->height; ++y)
    memcpy(image->colour.data() + y * row, frame->Pixels() + y * frame->Stride(), row);
}

EffectResult RunEffect(const EffectModule& effect, const std::string& parms, CFrame* src,
                       CFrame* dst, const ProgressFn& progress) {
  return RunEffectOnRows(effect, parms, src, dst, src->Height(), progress);
}

EffectResult RunEffectOnRows(const EffectModule& effect, const std::string& parms, CFrame* src,
                             CFrame* dst, int rows, const ProgressFn& progress) {
  EffectResult result;
  if (src->Width() != dst->Width() || src->Height() != dst->Height() ||
      src->DataType() != dst->DataType()) {
    result.failure = L"source and destination frames differ";
    return result;
  }
  if (rows <= 0 || rows > src->Height()) {
    result.failure = L"the area's rows lie outside the frames";
    return result;
  }

  // Records the host owns: zero-filled, the host's own bytes included.
  FxQueryReply reply;
  FxQueryHost queryHost;
  memset(&reply, 0, sizeof reply);
  memset(&queryHost, 0, sizeof queryHost);
  if (!CallEffect([&] { return effect.query(0, &queryHost, &reply); })) {
    result.failure = L"the effect does not answer the host's query (FXQuery 0 gave 0)";
    return result;
  }

  FxEffectContext context = WholeAreaEffectRecord(src, dst, src->DataType(), src->Width(),
                                                   rows, ProgressTrampoline);

  ActiveRun run;
  run.progress = &progress;
  ActiveRunScope scope(&run);

  if (!CallEffect([&] { return effect.beginEffect(&context, parms.c_str()); })) {
    // A refused begin may still have left a block; the end call releases it.
    CallEffect([&] { return effect.endEffect(&context); });
    result.failure = L"the effect did not accept the parameter text \"" +
                     std::wstring(parms.begin(), parms.end()) + L"\" (FXBeginEffect gave 0)";
    return result;
  }
  int applied = 0;
  {
    EffectSession session(effect, &context);
    applied = CallEffect([&] { return effect.applyEffect(&context); });
    session.End();
  }
  if (applied) {
    result.outcome = EffectOutcome::Done;
  } else if (run.stopAsked) {
    result.outcome = EffectOutcome::Stopped;
  } else {
    result.failure = L"the effect failed (FXApplyEffect gave 0)";
  }
  return result;
}

EffectResult ApplyEffectToImage(const EffectModule& effect, const std::string& parms,
                                Image* image, const ProgressFn& progress) {
  int dataType = DataTypeOf(image->kind);
  if (CFrame::BytesPerPixel(dataType) != ChannelCount(image->kind))
    Fail(L"the frame library's pixel size for data type " + std::to_wstring(dataType) +
         L" does not match the image");
  // At most two copies of the pixels at any time: the image's own buffer is given up
  // while the two frames hold them, and made again from the frame that is kept.
  std::unique_ptr<HostFrame> src(new HostFrame(image->width, image->height, dataType));
  CopyIntoFrame(*image, src->Get());
  std::vector<uint8_t>().swap(image->colour);
  size_t rows = static_cast<size_t>(image->height);
  std::unique_ptr<HostFrame> made;
  try {
    made.reset(new HostFrame(image->width, image->height, dataType));
  } catch (...) {
    image->colour.resize(rows * image->width * ChannelCount(image->kind));
    CopyFromFrame(src->Get(), image);
    throw;
  }
  HostFrame& dst = *made;
  memcpy(dst.Get()->Pixels(), src->Get()->Pixels(), src->Get()->Stride() * rows);
  TraceMark(L"frames");
  EffectResult result = RunEffect(effect, parms, src->Get(), dst.Get(), progress);
  TraceMark(L"effect");
  CFrame* kept = dst.Get();
  if (result.outcome == EffectOutcome::Done)
    src.reset();
  else
    kept = src->Get();
  image->colour.resize(rows * image->width * ChannelCount(image->kind));
  CopyFromFrame(kept, image);
  TraceMark(L"frames back");
  return result;
}
