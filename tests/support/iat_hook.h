// tests/support/iat_hook.h
// Replaces one function that a loaded module imports by name, by patching the module's
// import address table, so that a test sees (and may change) what the module asks of
// the system. The hook is undone when the object goes.
#ifndef POSTER_TESTS_IAT_HOOK_H
#define POSTER_TESTS_IAT_HOOK_H

#include <windows.h>

class ImportHook {
 public:
  // dll is compared without regard to case ("advapi32.dll" finds "ADVAPI32.dll").
  ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
  ~ImportHook();
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

  bool installed() const { return slot_ != nullptr; }
  // The function the slot held before, to forward calls to.
  template <typename Fn>
  Fn original() const {
    return reinterpret_cast<Fn>(original_);
  }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// The address that the module's import of dll!function was bound to, or null when the
// module has no such import. (Wine, unlike Windows, loads a module whose import its
// library lacks, with a stub that aborts when called.)
void* BoundImport(HMODULE module, const char* dll, const char* function);

#endif
