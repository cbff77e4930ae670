// tone/effectruns.cpp
// The marks live in a fixed table of the module's own. A call publishes its mark first
// and looks at the others after, each step an interlocked (fully ordered) operation, so
// that of two calls on one record that start at once at least one sees the other and
// refuses. A mark is only compared, never followed into the host's memory; the one word
// it points at, on the stack of a run, is read only when it lies on the caller's own
// stack above the caller.
#include "tone/effectruns.h"

#include "base/blocks.h"

namespace {

enum : LONG {
  MARK_FREE = 0,
  MARK_FILLING,     // taken, not yet published: its owner looks at the others after
  MARK_CALL,        // a call on the record, before or after its run
  MARK_RUN,         // the call's run: privateData may hold its map
  MARK_PUTTING_BACK // an abandoned run being put back by a later call
};

// Enough for the host's runs on all its threads and the ones it nests inside them.
const LONG kMarks = 256;

}  // namespace

struct EffectMark {
  volatile LONG state;
  const FxEffectContext* context;
  const void* blocks[2];  // privateData at the call (the parameter block); the run's map
  void* allocation;       // the run's block as BlockAlloc gave it
  DWORD thread;
  const void* stackBase;  // of the thread that runs it, which tells one thread's life
  volatile uint32_t* stackWord;
  uint32_t cookie;        // what the run keeps in stackWord while its frame stands
};

namespace {

EffectMark Marks[kMarks];
volatile LONG MarksUsed = 0;  // every mark ever taken lies below this index
volatile LONG RunSerial = 0;

LONG StateOf(EffectMark* mark) { return InterlockedCompareExchange(&mark->state, 0, 0); }

// The calling thread's information block, whose Self field (fs:0x18) points at it; it
// holds the bounds of the thread's stack.
const NT_TIB* ThreadBlock() {
  const NT_TIB* self;
  __asm__("movl %%fs:0x18, %0" : "=r"(self));
  return self;
}

bool Conflicts(const EffectMark* mark, const FxEffectContext* context, const void* data) {
  if (mark->context == context) return true;
  return data && (data == mark->blocks[0] || data == mark->blocks[1]);
}

// An ended thread's id may be given to a new thread; an id that no live thread has, or
// whose thread has ended, marks a run that can no longer return.
bool ThreadEnded(DWORD id) {
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
  if (!thread) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}

// A run on the caller's thread is still in progress only while the caller stands below
// the run's stack word (the stack grows down) and the word still holds the run's cookie;
// every call the host makes from inside the run stands below it, while a caller after a
// longjmp or an unwind past the run stands above it, or finds the frame overwritten.
bool Abandoned(const EffectMark* mark, const void* frame) {
  if (mark->thread != GetCurrentThreadId()) return ThreadEnded(mark->thread);
  const NT_TIB* tib = ThreadBlock();
  if (mark->stackBase != tib->StackBase) return true;  // an ended thread's id, reused
  const uintptr_t word = reinterpret_cast<uintptr_t>(mark->stackWord);
  if (reinterpret_cast<uintptr_t>(frame) > word) return true;
  if (word < reinterpret_cast<uintptr_t>(tib->StackLimit) ||
      word >= reinterpret_cast<uintptr_t>(tib->StackBase))
    return true;
  return *mark->stackWord != mark->cookie;
}

// The abandoned run's block goes; the record that holds its map gets the parameter
// block back. A record at the run's address that holds neither was made anew by the
// host, so the parameter block it held is no one's any more.
void PutBack(const EffectMark* run, FxEffectContext* context) {
  BlockFree(run->allocation);
  void* parms = const_cast<void*>(run->blocks[0]);
  if (context->privateData == run->blocks[1])
    context->privateData = parms;
  else if (context == run->context && context->privateData != parms)
    BlockFree(parms);
}

EffectMark* TakeMark() {
  for (LONG i = 0; i < kMarks; ++i) {
    if (InterlockedCompareExchange(&Marks[i].state, MARK_FILLING, MARK_FREE) != MARK_FREE)
      continue;
    for (LONG used = MarksUsed; used <= i; used = MarksUsed)
      InterlockedCompareExchange(&MarksUsed, i + 1, used);
    return &Marks[i];
  }
  return nullptr;
}

}  // namespace

EffectMark* MarkEffectCall(FxEffectContext* context, const void* frame) {
  EffectMark* own = TakeMark();
  if (!own) return nullptr;
  own->context = context;
  own->blocks[0] = context->privateData;
  own->blocks[1] = nullptr;
  own->allocation = nullptr;
  own->thread = GetCurrentThreadId();
  own->stackBase = ThreadBlock()->StackBase;
  own->stackWord = nullptr;
  InterlockedExchange(&own->state, MARK_CALL);

  for (LONG i = 0, used = MarksUsed; i < used; ++i) {
    EffectMark* other = &Marks[i];
    if (other == own) continue;
    const LONG state = StateOf(other);
    if (state == MARK_FREE || state == MARK_FILLING) continue;
    if (!Conflicts(other, context, context->privateData)) continue;
    if (state == MARK_RUN && Abandoned(other, frame) &&
        InterlockedCompareExchange(&other->state, MARK_PUTTING_BACK, MARK_RUN) == MARK_RUN) {
      PutBack(other, context);
      InterlockedExchange(&other->state, MARK_FREE);
      own->blocks[0] = context->privateData;
      i = -1;  // the record changed: look at every mark again
      used = MarksUsed;
      continue;
    }
    InterlockedExchange(&own->state, MARK_FREE);
    return nullptr;
  }
  return own;
}

void ForgetEffectBlock(EffectMark* mark) {
  InterlockedExchangePointer(const_cast<void**>(&mark->blocks[0]), nullptr);
}

void MarkEffectRun(EffectMark* mark, void* allocation, const void* map,
                   volatile uint32_t* stackWord) {
  mark->allocation = allocation;
  mark->blocks[1] = map;
  mark->cookie = static_cast<uint32_t>(InterlockedIncrement(&RunSerial)) * 0x9E3779B9u ^
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stackWord));
  *stackWord = mark->cookie;
  mark->stackWord = stackWord;
  InterlockedExchange(&mark->state, MARK_RUN);
}

void EndEffectRun(EffectMark* mark) {
  InterlockedExchange(&mark->state, MARK_CALL);
  mark->allocation = nullptr;
  InterlockedExchangePointer(const_cast<void**>(&mark->blocks[1]), nullptr);
}

void UnmarkEffectCall(EffectMark* mark) { InterlockedExchange(&mark->state, MARK_FREE); }
