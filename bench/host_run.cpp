// bench/host_run.cpp
#include "bench/host_run.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "host/fxclient/effect_record.h"
#include "host/fxclient/fx_exports.h"

#include "tone/rowdriver.h"

namespace {

// Drives the loaded effect as a host would. LoadEffect has to succeed before a session is made,
// because it fills this shared export table that the sessions call through. The constructor begins
// the effect, Apply can then run repeatedly, and the destructor ends it. DriveRowsOnly bypasses
// the table and runs the linked row driver on the same record.
FxExports effect;

int FX NeverStop(int, int, int) { return 0; }

int Nothing(int, int, int, unsigned char*, unsigned char*, int, void*, void*) { return 0; }

}  // namespace

bool MakeFrames(BenchFrames* frames, int width, int height, int dataType) {
  frames->source = CFrame::Create(width, height, dataType);
  frames->destination = CFrame::Create(width, height, dataType);
  if (!frames->source || !frames->destination) {
    // Releases whichever frame was made and resets the struct to null pointers.
    FreeFrames(frames);
    return false;
  }
  frames->width = width;
  frames->height = height;
  frames->dataType = dataType;
  frames->bytes = frames->source->Stride() * (size_t)height;
  // The fixed seed repeats the same bytes on each call; it must not be 0, since xorshift never
  // leaves 0.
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
  // The module stays loaded because the bound pointers lead into its code.
  effect = BindFxExports(module);
  const std::vector<const char*> missing = MissingFxExports(effect, FX_EXPORTS_EFFECT);
  if (!missing.empty()) fprintf(stderr, "POSTER.dfx has no export %s\n", missing[0]);
  return missing.empty();
}

EffectSession::EffectSession(BenchFrames* frames, const char* text, int areaWidth, int areaHeight) {
  context_ = WholeAreaEffectRecord(frames->source, frames->destination, frames->dataType,
                                   areaWidth, areaHeight, NeverStop);
  // Without both a result of 1 and privateData, the destructor skips endEffect.
  ok_ = effect.beginEffect(&context_, text) == 1 && context_.privateData;
}

EffectSession::~EffectSession() {
  if (ok_) effect.endEffect(&context_);
}

int EffectSession::Apply() { return effect.applyEffect(&context_); }

int EffectSession::DriveRowsOnly() { return FrameRowDriver(&context_, Nothing, 0); }
