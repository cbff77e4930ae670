// host/fxhost/common/com.cpp
#include "host/fxhost/common/com.h"

namespace {

// The innermost ComScope of each thread.
thread_local ComScope* current = nullptr;

}  // namespace

ComScope::ComScope() : outer_(current) { current = this; }

ComScope::~ComScope() {
  current = outer_;
  // CoInitializeEx also succeeds with S_FALSE when the thread already had COM, and that call needs
  // its CoUninitialize too; a failed one must not be balanced.
  if (tried_ && SUCCEEDED(hr_)) CoUninitialize();
}

HRESULT NeedCom() {
  ComScope* scope = current;
  if (!scope) return CO_E_NOTINITIALIZED;
  if (!scope->tried_) {
    scope->hr_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    scope->tried_ = true;
  }
  return scope->hr_;
}
