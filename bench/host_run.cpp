// bench/host_run.cpp
#include "bench/host_run.h"

#include <stdio.h>
#include <string.h>

#include "tone/rowdriver.h"

namespace {

FXBeginEffectFn beginEffect;
FXApplyEffectFn applyEffect;
FXEndEffectFn endEffect;

int FX NeverStop(int, int, int) { return 0; }

int Nothing(int, int, int, unsigned char*, unsigned char*, int, void*, void*) { return 0; }

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!*out) fprintf(stderr, "POSTER.dfx has no export %s\n", name);
  return *out != nullptr;
}

}  // namespace

bool MakeFrames(BenchFrames* frames, int width, int height, int dataType) {
  frames->source = CFrame::Create(width, height, dataType);
  frames->destination = CFrame::Create(width, height, dataType);
  if (!frames->source || !frames->destination) {
    FreeFrames(frames);
    return false;
  }
  frames->width = width;
  frames->height = height;
  frames->dataType = dataType;
  frames->bytes = frames->source->Stride() * (size_t)height;
  uint32_t state = 0x9E3779B9u;
  uint8_t* p = frames->source->Pixels();
  for (size_t i = 0; i < frames->bytes; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    p[i] = (uint8_t)state;
  }
  // Touch every destination page before anything is timed.
  memset(frames->destination->Pixels(), 0, frames->bytes);
  return true;
}

void FreeFrames(BenchFrames* frames) {
  CFrame::Destroy(frames->source);
  CFrame::Destroy(frames->destination);
  *frames = BenchFrames();
}

bool LoadEffect() {
  HMODULE module = LoadLibraryA("POSTER.dfx");
  if (!module) {
    fprintf(stderr, "cannot load POSTER.dfx (error %lu)\n", GetLastError());
    return false;
  }
  return Bind(module, "FXBeginEffect", &beginEffect) &&
         Bind(module, "FXApplyEffect", &applyEffect) && Bind(module, "FXEndEffect", &endEffect);
}

EffectSession::EffectSession(BenchFrames* frames, const char* text, int areaWidth, int areaHeight) {
  memset(&context_, 0, sizeof context_);
  context_.progressProc = NeverStop;
  context_.srcFrame = frames->source;
  context_.dstFrame = frames->destination;
  context_.dataType = frames->dataType;
  context_.rect[0] = 0;
  context_.rect[1] = 0;
  context_.rect[2] = areaWidth - 1;
  context_.rect[3] = areaHeight - 1;
  ok_ = beginEffect(&context_, text) == 1 && context_.privateData;
}

EffectSession::~EffectSession() {
  if (ok_) endEffect(&context_);
}

int EffectSession::Apply() { return applyEffect(&context_); }

int EffectSession::DriveRowsOnly() { return FrameRowDriver(&context_, Nothing, 0); }
