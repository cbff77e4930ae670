// host/fxhost/effect/effect_module.h
// An effect module (.dfx) loaded by path, with its entry points bound by name.
#ifndef POSTER_FXHOST_EFFECT_MODULE_H
#define POSTER_FXHOST_EFFECT_MODULE_H

#include <string>

#include "host/fxclient/fx_exports.h"

// The exports are the module's; the parameter panel's are null when the module has none.
class EffectModule : public FxExports {
 public:
  // Loads the module and binds the entry points an effect run needs; fails with a
  // message naming a missing file, an unloadable module or the missing exports.
  explicit EffectModule(const std::wstring& path);
  ~EffectModule();
  EffectModule(const EffectModule&) = delete;
  EffectModule& operator=(const EffectModule&) = delete;

  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
};

// POSTER.dfx in the folder of the running executable.
std::wstring DefaultEffectPath();

#endif
