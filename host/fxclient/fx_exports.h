// host/fxclient/fx_exports.h
// An effect module's nine exports as a host binds them: looked up by name in a loaded
// module, a missing one left null. What a missing export means is the caller's call.
#ifndef POSTER_FXCLIENT_FX_EXPORTS_H
#define POSTER_FXCLIENT_FX_EXPORTS_H

#include <vector>

#include "base/hostrecords.h"

struct FxExports {
  FXQueryFn query = nullptr;
  FXBeginParmsFn beginParms = nullptr;
  FXGetParmsFn getParms = nullptr;
  FXEndParmsFn endParms = nullptr;
  FXBeginEffectFn beginEffect = nullptr;
  FXApplyEffectFn applyEffect = nullptr;
  FXEndEffectFn endEffect = nullptr;
  DLGPROC dlgProc = nullptr;
  DllRegisterServerFn registerServer = nullptr;
};

// The exports a caller needs, one bit each, in the order of FxExports' fields.
enum : unsigned {
  FX_EXPORT_QUERY = 1u << 0,
  FX_EXPORT_BEGIN_PARMS = 1u << 1,
  FX_EXPORT_GET_PARMS = 1u << 2,
  FX_EXPORT_END_PARMS = 1u << 3,
  FX_EXPORT_BEGIN_EFFECT = 1u << 4,
  FX_EXPORT_APPLY_EFFECT = 1u << 5,
  FX_EXPORT_END_EFFECT = 1u << 6,
  FX_EXPORT_DLGPROC = 1u << 7,
  FX_EXPORT_REGISTER_SERVER = 1u << 8,
  FX_EXPORTS_PANEL = FX_EXPORT_BEGIN_PARMS | FX_EXPORT_GET_PARMS | FX_EXPORT_END_PARMS,
  FX_EXPORTS_EFFECT = FX_EXPORT_BEGIN_EFFECT | FX_EXPORT_APPLY_EFFECT | FX_EXPORT_END_EFFECT,
  FX_EXPORTS_ALL = (1u << 9) - 1
};

// Every export of the module by name; all null for a null module.
FxExports BindFxExports(HMODULE module);
// The names of the exports among needed that are null, in the order of the bits.
std::vector<const char*> MissingFxExports(const FxExports& exports, unsigned needed);

#endif
