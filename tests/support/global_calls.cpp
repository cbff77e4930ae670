// tests/support/global_calls.cpp
#include "tests/support/global_calls.h"

namespace {

// The hooks are plain functions with no user pointer, so they reach the log through this. It has
// to be set for as long as a hook is in place.
GlobalCallLog* active = nullptr;

// The functions the slots held: the module under test may be this executable, whose own
// calls would otherwise come back to the hooks.
HGLOBAL(WINAPI* realAlloc)(UINT, SIZE_T);
LPVOID(WINAPI* realLock)(HGLOBAL);
BOOL(WINAPI* realUnlock)(HGLOBAL);
HGLOBAL(WINAPI* realFree)(HGLOBAL);

HGLOBAL WINAPI HookAlloc(UINT flags, SIZE_T bytes) {
  // A forced failure does not reach the real allocator. Its null handle is still logged, and
  // Live() leaves it out.
  HGLOBAL handle = active->failAlloc ? nullptr : realAlloc(flags, bytes);
  active->calls.push_back({'A', handle, flags, bytes});
  return handle;
}

LPVOID WINAPI HookLock(HGLOBAL handle) {
  // The lock is logged before failLock is looked at, so a refused lock shows in the log as well.
  active->calls.push_back({'L', handle, 0, 0});
  return active->failLock ? nullptr : realLock(handle);
}

BOOL WINAPI HookUnlock(HGLOBAL handle) {
  active->calls.push_back({'U', handle, 0, 0});
  return realUnlock(handle);
}

HGLOBAL WINAPI HookFree(HGLOBAL handle) {
  active->calls.push_back({'F', handle, 0, 0});
  return realFree(handle);
}

}  // namespace

GlobalCallLog::GlobalCallLog(HMODULE module) {
  active = this;
  const char* names[4] = {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "GlobalFree"};
  void* hooks[4] = {reinterpret_cast<void*>(HookAlloc), reinterpret_cast<void*>(HookLock),
                    reinterpret_cast<void*>(HookUnlock), reinterpret_cast<void*>(HookFree)};
  for (int i = 0; i < 4; ++i) hooks_[i].reset(new ImportHook(module, "kernel32.dll", names[i], hooks[i]));
  // A slot that was not found has no original to forward to, so the pointer falls back to the
  // function as this executable calls it.
  realAlloc = hooks_[0]->installed() ? hooks_[0]->original<decltype(realAlloc)>() : GlobalAlloc;
  realLock = hooks_[1]->installed() ? hooks_[1]->original<decltype(realLock)>() : GlobalLock;
  realUnlock = hooks_[2]->installed() ? hooks_[2]->original<decltype(realUnlock)>() : GlobalUnlock;
  realFree = hooks_[3]->installed() ? hooks_[3]->original<decltype(realFree)>() : GlobalFree;
}

GlobalCallLog::~GlobalCallLog() {
  // The slots are restored before active is cleared, because a hook called in between would go
  // through it without a check.
  for (auto& hook : hooks_) hook.reset();
  active = nullptr;
}

bool GlobalCallLog::installed() const {
  for (const auto& hook : hooks_)
    if (!hook->installed()) return false;
  return true;
}

// Two allocations that succeeded, one that failed and one free give 2 - 1 = 1. An F counts
// whatever its handle, so freeing a block made before the log began lowers the result too.
int GlobalCallLog::Live() const {
  int live = 0;
  for (const GlobalCall& call : calls) {
    if (call.op == 'A' && call.handle) ++live;
    if (call.op == 'F') --live;
  }
  return live;
}

std::vector<GlobalCall> GlobalCallLog::Of(char op) const {
  std::vector<GlobalCall> of;
  for (const GlobalCall& call : calls)
    if (call.op == op) of.push_back(call);
  return of;
}
