// dialog/panel.h
// The parameter panel's construction: the "fxdialog" class, the in-memory template in
// the host's font, the modeless panel inside the host's window, and its teardown.
#ifndef POSTER_DIALOG_PANEL_H
#define POSTER_DIALOG_PANEL_H

#include "base/hostrecords.h"

// The one panel of the process, and whether CreatePanel registered "fxdialog".
extern HWND PanelWindow;
extern int PanelClassRegistered;

// The system dialog class copied as "fxdialog" with a light-grey background.
ATOM RegisterPanelClass(HINSTANCE instance);
BOOL UnregisterPanelClass(HINSTANCE instance);
// 1 when the panel was made inside context->parentWindow; 0 while one exists.
int CreatePanel(FxParmsContext* context);
// A fixed global block (resource size + 64 bytes) holding the template with the
// font put in, or null; the caller frees it.
HGLOBAL LoadPanelTemplate(WORD id, const char* faceName, WORD pointSize);
// Puts the face (cut to 31 UTF-16 characters) and size into the template's font slot
// and moves the items to follow it; size is the template's length in bytes.
void SetTemplateFont(BYTE* tmpl, DWORD size, const char* faceName, WORD pointSize);
// The font slot: after the fixed header, the menu, the class and the title.
BYTE* FindTemplateFontSlot(BYTE* tmpl);
// Destroys the panel, unregisters "fxdialog" if CreatePanel registered it and
// releases the record's parameter block; always 1.
int DestroyPanel(FxParmsContext* context);

#endif
