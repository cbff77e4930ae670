// dialog/parmsentries.cpp
// FXBeginParms and FXEndParms: the entry points that open and close the panel around
// the parameter block kept in the host's record.
#include "controls/patch.h"
#include "dialog/panel.h"
#include "base/blocks.h"
#include "base/module.h"
#include "base/parms.h"

namespace {
// The block the latest FXBeginParms stored, until an FXEndParms releases it. Only this
// block is released when a record comes back without FXEndParms: whatever else a
// record holds there is the host's, and may be no block at all.
PosterizeParms* StoredParms = nullptr;
}  // namespace

extern "C" int FX FXBeginParms(FxParmsContext* context, const char* text) {
  // Without a block the panel would have nothing to edit: refuse, and leave the
  // record and any open panel as they were.
  PosterizeParms* parms = ParseParms(text, nullptr);
  if (!parms) return 0;
  // A block that an earlier FXBeginParms left in this record without FXEndParms.
  if (context->parms && context->parms == StoredParms) BlockFree(context->parms);
  StoredParms = parms;
  CurrentParmsContext = context;
  context->parms = parms;

  // The template names the patch class, so it must exist first. It fails while an
  // earlier panel's class is still registered.
  if (!RegisterPatchClass(ModuleInstance)) return 0;
  return CreatePanel(CurrentParmsContext) ? 1 : 0;
}

extern "C" int FX FXEndParms(FxParmsContext* context) {
  if (context->parms == StoredParms) StoredParms = nullptr;
  int result = DestroyPanel(context);
  UnregisterPatchClass(ModuleInstance);  // after the panel: its controls are patches
  return result;
}
