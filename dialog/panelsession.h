// dialog/panelsession.h
// The panel's session, from FXBeginParms to FXEndParms: the host's record and the
// parameter block kept in it, the window classes and the panel itself.
#ifndef POSTER_DIALOG_PANELSESSION_H
#define POSTER_DIALOG_PANELSESSION_H

#include "base/hostrecords.h"

// The record of the open panel, which reads and edits its block; null while no panel is
// open or being made.
extern FxParmsContext* CurrentParmsContext;

// Parses text into a new block in context->parms and opens the panel with the dialog
// procedure proc: 1 when it is open. 0 without memory for the block, the record and any
// open panel left as they were; 0, with nothing made, while the panel of another record
// is open; 0 also when the panel cannot be made (for this record, one is still open),
// the new block then in the record.
int BeginPanelSession(FxParmsContext* context, const char* text, DLGPROC proc);
// Closes the panel, releases the record's block and the panel's classes, and forgets
// the panel's record; always 1.
int EndPanelSession(FxParmsContext* context);

#endif
