// dialog/panel.cpp
// The one panel of the process: built from template 101 as a modeless child of the
// host's window, and torn down with its parameter block.
#include "dialog/panel.h"

#include "base/blocks.h"
#include "base/module.h"
#include "base/textscan.h"
#include "dialog/paneltemplate.h"

HWND PanelWindow = nullptr;

namespace {

enum { PANEL_TEMPLATE = 101 };

// The host's face name, whole characters only and at most the field's 31 characters,
// so that a field without its terminator is never read past its 32 bytes.
void CopyFaceName(const char (&field)[32], char (&face)[32]) {
  const char* p = field;
  const char* end = field;
  while (*p) {
    const char* next = NextChar(p);
    if (next - field > 31) break;
    end = next;
    p = next;
  }
  int bytes = static_cast<int>(end - field);
  for (int i = 0; i < bytes; ++i) face[i] = field[i];
  face[bytes] = 0;
}

}  // namespace

int CreatePanel(FxParmsContext* context, DLGPROC proc) {
  if (PanelWindow) return 0;
  char face[32];
  CopyFaceName(context->faceName, face);
  HGLOBAL block = LoadPanelTemplate(PANEL_TEMPLATE, face, context->pointSize);
  if (!block) return 0;

  const DLGTEMPLATE* tmpl = static_cast<const DLGTEMPLATE*>(GlobalLock(block));
  PanelWindow = CreateDialogIndirectParamA(ModuleInstance, tmpl, context->parentWindow,
                                           proc, 0);
  int created = 0;
  if (PanelWindow) {
    // Keeps the template's place and size, on top of its siblings, shown.
    SetWindowPos(PanelWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    created = 1;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return created;
}

int DestroyPanel(FxParmsContext* context) {
  if (PanelWindow) {
    DestroyWindow(PanelWindow);
    PanelWindow = nullptr;
  }
  if (context->parms) {
    BlockFree(context->parms);
    context->parms = nullptr;
  }
  return 1;
}
