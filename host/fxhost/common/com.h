// host/fxhost/common/com.h
// Owners for COM: an interface pointer released once, and COM for a thread begun on
// first need.
#ifndef POSTER_FXHOST_COM_H
#define POSTER_FXHOST_COM_H

#include <objbase.h>

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      ptr_ = other.ptr_;
      other.ptr_ = nullptr;
    }
    return *this;
  }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Address for an out-parameter; whatever was held is released first.
  T** Out() {
    Reset();
    return &ptr_;
  }
  void Reset() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

// COM for the calling thread, initialised only when something really needs it (the
// system's imaging component does; the host's own codecs do not). A ComScope spans one
// thread's work: NeedCom() inside it initialises COM for the thread once, on the first
// call, and the scope's end uninitialises it when it was initialised. Starting COM can
// wait seconds for the system's RPC service, so a run that needs no system codec never
// pays for it.
class ComScope {
 public:
  ComScope();
  ~ComScope();
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  friend HRESULT NeedCom();
  ComScope* outer_;  // the scope this one sits in on the same thread, if any
  bool tried_ = false;
  HRESULT hr_ = E_UNEXPECTED;
};

// COM for the calling thread from its innermost ComScope: how its initialisation went
// (the same answer on every later call), CO_E_NOTINITIALIZED outside any scope.
HRESULT NeedCom();

#endif
