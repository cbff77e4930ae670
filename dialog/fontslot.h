// dialog/fontslot.h
// The font slot of a classic in-memory dialog template: finding it, and putting a face
// name and point size into it with the item templates moved to follow it.
#ifndef POSTER_DIALOG_FONTSLOT_H
#define POSTER_DIALOG_FONTSLOT_H

#include <windows.h>

// Puts the face (cut to 31 UTF-16 characters) and size into the template's font slot
// and moves the items to follow it; size is the template's length in bytes.
void SetTemplateFont(BYTE* tmpl, DWORD size, const char* faceName, WORD pointSize);
// The font slot: after the fixed header, the menu, the class and the title.
BYTE* FindTemplateFontSlot(BYTE* tmpl);

#endif
