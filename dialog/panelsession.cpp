// dialog/panelsession.cpp
#include "dialog/panelsession.h"

#include "base/blocks.h"
#include "base/module.h"
#include "base/parms.h"
#include "dialog/panel.h"
#include "dialog/windowclasses.h"

FxParmsContext* CurrentParmsContext = nullptr;

namespace {
// The block the latest BeginPanelSession stored, until an EndPanelSession releases it.
// Only this block is released when a record comes back without EndPanelSession:
// whatever else a record holds there is the host's, and may be no block at all.
PosterizeParms* StoredParms = nullptr;
}  // namespace

int BeginPanelSession(FxParmsContext* context, const char* text, DLGPROC proc) {
  // Without a block the panel would have nothing to edit: refuse, and leave the
  // record and any open panel as they were.
  PosterizeParms* parms = ParseParms(text, nullptr);
  if (!parms) return 0;
  // A block that an earlier session left in this record without its end.
  if (context->parms && context->parms == StoredParms) BlockFree(context->parms);
  StoredParms = parms;
  CurrentParmsContext = context;
  context->parms = parms;

  if (!RegisterPanelClasses(ModuleInstance)) return 0;
  return CreatePanel(CurrentParmsContext, proc) ? 1 : 0;
}

int EndPanelSession(FxParmsContext* context) {
  if (context->parms == StoredParms) StoredParms = nullptr;
  int result = DestroyPanel(context);
  UnregisterPanelClasses(ModuleInstance);  // after the panel: its controls are patches
  return result;
}
