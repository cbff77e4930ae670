// dialog/paneltemplate.h
// Template 101 copied out of the module's resources into a block of its own, with the
// host's font (or the fixed double-byte face on double-byte systems) put in.
#ifndef POSTER_DIALOG_PANELTEMPLATE_H
#define POSTER_DIALOG_PANELTEMPLATE_H

#include <windows.h>

// A fixed global block (resource size + 64 bytes) holding the template with the
// font put in, or null; the caller frees it.
HGLOBAL LoadPanelTemplate(WORD id, const char* faceName, WORD pointSize);

#endif
