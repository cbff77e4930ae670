// dialog/panelsession.h
// The panel's session, from FXBeginParms to FXEndParms: the host's record and the
// parameter block kept in it, the window classes and the panel itself.
#ifndef POSTER_DIALOG_PANELSESSION_H
#define POSTER_DIALOG_PANELSESSION_H

#include "base/hostrecords.h"

// The record of the latest BeginPanelSession; the open panel reads and edits its block.
extern FxParmsContext* CurrentParmsContext;

// Parses text into a new block in context->parms and opens the panel with the dialog
// procedure proc: 1 when it is open. 0 without memory for the block, the record and any
// open panel left as they were; 0 also when no panel can be opened (one is still open),
// the new block then in the record.
int BeginPanelSession(FxParmsContext* context, const char* text, DLGPROC proc);
// Closes the panel, releases the record's block and the panel's classes; always 1.
int EndPanelSession(FxParmsContext* context);

#endif
