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
  // One panel at a time: while it is open, a call for another record is refused before
  // anything is made, so that the open panel goes on with its own record.
  if (PanelWindow && context != CurrentParmsContext) return 0;
  // Without a block the panel would have nothing to edit: refuse, and leave the
  // record and any open panel as they were.
  PosterizeParms* parms = ParseParms(text, nullptr);
  if (!parms) return 0;
  // A block that an earlier session left in this record without its end.
  if (context->parms && context->parms == StoredParms) BlockFree(context->parms);
  StoredParms = parms;
  context->parms = parms;

  // The panel reaches its record from its first message on; a panel that is not made
  // leaves no pointer to the record behind.
  FxParmsContext* const panelContext = PanelWindow ? CurrentParmsContext : nullptr;
  CurrentParmsContext = context;
  const int opened = RegisterPanelClasses(ModuleInstance) && CreatePanel(context, proc);
  if (!opened) CurrentParmsContext = panelContext;
  return opened;
}

int EndPanelSession(FxParmsContext* context) {
  if (context->parms == StoredParms) StoredParms = nullptr;
  int result = DestroyPanel(context);
  UnregisterPanelClasses(ModuleInstance);  // after the panel: its controls are patches
  // No panel is open now, and nothing may keep the record the host is about to release.
  CurrentParmsContext = nullptr;
  return result;
}
