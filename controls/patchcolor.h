// controls/patchcolor.h
// The colour text of a patch: a prefix character, then a comma-separated triple. After
// H or h the triple is hue, saturation, lightness (through the frame library's
// HSLtoRGB); after any other prefix it is red, green, blue. A prefix a..z asks for a
// plain fill, any other for the rendered fill.
#ifndef POSTER_CONTROLS_PATCHCOLOR_H
#define POSTER_CONTROLS_PATCHCOLOR_H

#include <windows.h>

enum PatchFillKind { PATCH_FILL_PLAIN, PATCH_FILL_RENDERED };

// Colour of a non-empty colour text, which is cut at its commas in place.
PatchFillKind ReadPatchColorText(char* text, COLORREF* color);

#endif
