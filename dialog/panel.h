// dialog/panel.h
// The parameter panel's construction: the "fxdialog" class, the in-memory template in
// the host's font, the modeless panel inside the host's window, and its teardown.
#ifndef POSTER_DIALOG_PANEL_H
#define POSTER_DIALOG_PANEL_H

#include "plugin/hostrecords.h"

extern HWND PanelWindow;
extern int PanelClassRegistered;

ATOM RegisterPanelClass(HINSTANCE instance);
BOOL UnregisterPanelClass(HINSTANCE instance);
int CreatePanel(FxParmsContext* context);
// A movable global block with the finished template, or null.
HGLOBAL LoadPanelTemplate(WORD id, const char* faceName, WORD pointSize);
void SetTemplateFont(BYTE* tmpl, DWORD size, const char* faceName, WORD pointSize);
BYTE* FindTemplateFontSlot(BYTE* tmpl);
int DestroyPanel(FxParmsContext* context);

#endif
