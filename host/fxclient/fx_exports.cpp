// host/fxclient/fx_exports.cpp
#include "host/fxclient/fx_exports.h"

namespace {

// Looks up an effect module's entry points by name and tells which of those a caller needs are
// absent. A name that GetProcAddress cannot find leaves a null pointer and raises no error, and
// the check later turns such nulls into names, filtered by the caller's bit mask.
template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

FxExports BindFxExports(HMODULE module) {
  FxExports exports;
  // The fields start out null, so a null module looks like one that lacks every export.
  if (!module) return exports;
  Bind(module, "FXQuery", &exports.query);
  Bind(module, "FXBeginParms", &exports.beginParms);
  Bind(module, "FXGetParms", &exports.getParms);
  Bind(module, "FXEndParms", &exports.endParms);
  Bind(module, "FXBeginEffect", &exports.beginEffect);
  Bind(module, "FXApplyEffect", &exports.applyEffect);
  Bind(module, "FXEndEffect", &exports.endEffect);
  Bind(module, "DlgProc", &exports.dlgProc);
  Bind(module, "DllRegisterServer", &exports.registerServer);
  return exports;
}

std::vector<const char*> MissingFxExports(const FxExports& exports, unsigned needed) {
  const struct {
    unsigned bit;
    const char* name;
    bool present;
  } slots[] = {
      {FX_EXPORT_QUERY, "FXQuery", exports.query != nullptr},
      {FX_EXPORT_BEGIN_PARMS, "FXBeginParms", exports.beginParms != nullptr},
      {FX_EXPORT_GET_PARMS, "FXGetParms", exports.getParms != nullptr},
      {FX_EXPORT_END_PARMS, "FXEndParms", exports.endParms != nullptr},
      {FX_EXPORT_BEGIN_EFFECT, "FXBeginEffect", exports.beginEffect != nullptr},
      {FX_EXPORT_APPLY_EFFECT, "FXApplyEffect", exports.applyEffect != nullptr},
      {FX_EXPORT_END_EFFECT, "FXEndEffect", exports.endEffect != nullptr},
      {FX_EXPORT_DLGPROC, "DlgProc", exports.dlgProc != nullptr},
      {FX_EXPORT_REGISTER_SERVER, "DllRegisterServer", exports.registerServer != nullptr},
  };
  std::vector<const char*> missing;
  // With FX_EXPORTS_PANEL needed and only getParms bound, this gives FXBeginParms and FXEndParms.
  // The names are string literals, so the pointers outlive the table.
  for (const auto& slot : slots)
    if ((needed & slot.bit) && !slot.present) missing.push_back(slot.name);
  return missing;
}
