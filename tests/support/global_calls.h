// tests/support/global_calls.h
// Records the global-memory calls (GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree)
// that one module makes through its import table, and can make allocation or locking
// fail. One log at a time; the hooks go with it.
#ifndef POSTER_TESTS_GLOBAL_CALLS_H
#define POSTER_TESTS_GLOBAL_CALLS_H

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/support/iat_hook.h"

struct GlobalCall {
  char op;        // 'A' alloc, 'L' lock, 'U' unlock, 'F' free
  HGLOBAL handle; // the handle made or given (null for a failed alloc)
  UINT flags;     // alloc only
  SIZE_T bytes;   // alloc only
};

class GlobalCallLog {
 public:
  explicit GlobalCallLog(HMODULE module);
  ~GlobalCallLog();
  GlobalCallLog(const GlobalCallLog&) = delete;
  GlobalCallLog& operator=(const GlobalCallLog&) = delete;

  // True when all four imports were found and hooked.
  bool installed() const;
  // Allocations that succeeded minus handles freed.
  int Live() const;
  // Calls of one kind, in order.
  std::vector<GlobalCall> Of(char op) const;

  std::vector<GlobalCall> calls;
  bool failAlloc = false;
  bool failLock = false;

 private:
  std::unique_ptr<ImportHook> hooks_[4];
};

#endif
