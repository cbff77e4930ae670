// controls/patchcolor.cpp
// Reading a patch's colour text into a colour value.
#include "controls/patchcolor.h"

#include "base/textscan.h"
#include "frames/frames.h"

static_assert(sizeof(_rgb) == 3, "the colour record is a 24-bit pixel");

PatchFillKind ReadPatchColorText(char* text, COLORREF* color) {
  CharCode prefix = CharAt(text);
  // The colour record: ParseTriple puts the first number in byte 2 (red), and HSLtoRGB
  // reads hue, saturation, lightness in that same order and overwrites the record.
  _rgb rec = {0, 0, 0};
  ParseTriple(AdvanceChars(text, 1), reinterpret_cast<uint8_t*>(&rec));
  if (prefix == 'H' || prefix == 'h') HSLtoRGB(rec.red, rec.green, rec.blue, &rec);
  *color = RGB(rec.red, rec.green, rec.blue);
  return (prefix >= 'a' && prefix <= 'z') ? PATCH_FILL_PLAIN : PATCH_FILL_RENDERED;
}
