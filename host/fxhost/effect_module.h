// host/fxhost/effect_module.h
// An effect module (.dfx) loaded by path, with its entry points bound by name.
#ifndef POSTER_FXHOST_EFFECT_MODULE_H
#define POSTER_FXHOST_EFFECT_MODULE_H

#include <string>

#include "base/hostrecords.h"

class EffectModule {
 public:
  // Loads the module and binds the entry points an effect run needs; fails with a
  // message naming a missing file, an unloadable module or the missing exports.
  explicit EffectModule(const std::wstring& path);
  ~EffectModule();
  EffectModule(const EffectModule&) = delete;
  EffectModule& operator=(const EffectModule&) = delete;

  const std::wstring& Path() const { return path_; }

  FXQueryFn query = nullptr;
  FXBeginEffectFn beginEffect = nullptr;
  FXApplyEffectFn applyEffect = nullptr;
  FXEndEffectFn endEffect = nullptr;
  // The parameter panel's entry points; null when the module has none.
  FXBeginParmsFn beginParms = nullptr;
  FXGetParmsFn getParms = nullptr;
  FXEndParmsFn endParms = nullptr;

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
};

// POSTER.dfx in the folder of the running executable.
std::wstring DefaultEffectPath();
// The full path of a file name, relative names taken from the current folder.
std::wstring FullPath(const std::wstring& path);

#endif
