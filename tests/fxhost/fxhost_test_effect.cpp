// tests/fxhost/fxhost_test_effect.cpp
// fxhost_test_effect.dfx: an effect module for the host's failure paths. Its parameter
// text chooses what goes wrong (FXQuery comes before any text, so it looks for its word
// on the host's command line):
//   "noquery"  FXQuery answers 0
//   "refuse"   FXBeginEffect answers 0
//   "fail"     FXApplyEffect scribbles over the destination and answers 0
//   "wait"     FXApplyEffect scribbles, then reports progress every 10 ms until the
//              host asks it to stop (answering 0) or 20 s pass (answering 1)
//   "hang"     FXApplyEffect reports progress once, then never returns nor calls back
//   "crash"    FXApplyEffect writes through a null pointer
//   "crashend" FXApplyEffect answers 1, then FXEndEffect writes through a null pointer
//   "highmem"  FXApplyEffect answers 1 only when the process can reserve address space
//              above 2 GB (a large-address-aware host), 0 otherwise
// Any other text: copies nothing and answers 1.
#include <windows.h>

#include <stdint.h>

#include <cstring>

#include "base/hostrecords.h"
#include "host/framelib/framelib.h"

namespace {

char mode[16];

bool Mode(const char* name) { return strcmp(mode, name) == 0; }

// Reserves (never commits) 64 MB blocks until one lies above 2 GB or none is left;
// every block is released again.
bool ReservesAbove2GB() {
  void* blocks[64];
  int count = 0;
  bool high = false;
  while (count < 64 && !high) {
    void* block = VirtualAlloc(nullptr, 64u << 20, MEM_RESERVE, PAGE_NOACCESS);
    if (!block) break;
    blocks[count++] = block;
    high = reinterpret_cast<uintptr_t>(block) >= 0x80000000u;
  }
  while (count > 0) VirtualFree(blocks[--count], 0, MEM_RELEASE);
  return high;
}

void Scribble(FxEffectContext* context) {
  for (int y = context->rect[1]; y <= context->rect[3]; ++y) {
    int count = context->rect[2] - context->rect[0] + 1;
    unsigned char* row = context->dstFrame->BuildLine(context->rect[0], y, 1, &count);
    if (row && count > 0) memset(row, 0x5A, static_cast<size_t>(count));
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) int FX FXQuery(int, void*, FxQueryReply* reply) {
  if (strstr(GetCommandLineA(), "noquery")) return 0;
  reply->answer = 1;
  return 1;
}

__declspec(dllexport) int FX FXBeginEffect(FxEffectContext* context, const char* text) {
  lstrcpynA(mode, text ? text : "", sizeof mode);
  if (Mode("refuse")) return 0;
  context->privateData = mode;
  return 1;
}

__declspec(dllexport) int FX FXApplyEffect(FxEffectContext* context) {
  if (!context->privateData) return 0;
  if (Mode("fail")) {
    context->progressProc(0, 1, 1);
    Scribble(context);
    return 0;
  }
  if (Mode("hang")) {
    context->progressProc(0, 100, 1);
    for (;;) Sleep(1000);
  }
  if (Mode("crash")) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 1;
  }
  if (Mode("highmem")) return ReservesAbove2GB() ? 1 : 0;
  if (Mode("wait")) {
    Scribble(context);
    for (int i = 0; i < 2000; ++i) {
      if (context->progressProc(i % 100, 100, 1)) return 0;
      Sleep(10);
    }
    return 1;
  }
  return 1;
}

__declspec(dllexport) int FX FXEndEffect(FxEffectContext* context) {
  if (Mode("crashend")) {
    volatile int* nowhere = nullptr;
    *nowhere = 2;
  }
  context->privateData = nullptr;
  return 1;
}

}  // extern "C"
