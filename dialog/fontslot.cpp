// dialog/fontslot.cpp
// Putting a face name and point size into a classic in-memory dialog template: the
// font slot after the title is rewritten and the item templates are moved to follow it.
#include "dialog/fontslot.h"

#include <string.h>

namespace {

// A menu or class field: 0xFFFF and an ordinal, or a zero-terminated UTF-16 string.
BYTE* SkipNameField(BYTE* p) {
  WORD first;
  memcpy(&first, p, sizeof first);
  if (first == 0xFFFF) return p + 4;
  return p + 2 * (lstrlenW(reinterpret_cast<const WCHAR*>(p)) + 1);
}

DWORD AlignUp4(DWORD offset) { return (offset + 3u) & ~3u; }

// Largest face a slot holds: 31 characters and the terminator.
enum { FACE_CHARS = LF_FACESIZE };

// The face in UTF-16, cut to FACE_CHARS - 1 characters so that the slot stays well
// formed; the count includes the terminator.
int ConvertFaceName(const char* faceName, WCHAR (&face)[FACE_CHARS]) {
  WCHAR wide[256 + 1];
  int n = MultiByteToWideChar(CP_ACP, 0, faceName, -1, wide, 256 + 1);
  if (n <= 0) n = 1;  // unconvertible: an empty face
  if (n > FACE_CHARS) {
    n = FACE_CHARS;
    if (IS_HIGH_SURROGATE(wide[n - 2])) --n;  // never keep half a surrogate pair
  }
  memcpy(face, wide, (n - 1) * sizeof(WCHAR));
  face[n - 1] = 0;
  return n;
}

}  // namespace

BYTE* FindTemplateFontSlot(BYTE* tmpl) {
  BYTE* p = tmpl + 18;  // style, exstyle, items, x, y, cx, cy
  p = SkipNameField(p);  // menu
  p = SkipNameField(p);  // class
  return p + 2 * (lstrlenW(reinterpret_cast<const WCHAR*>(p)) + 1);  // title
}

void SetTemplateFont(BYTE* tmpl, DWORD size, const char* faceName, WORD pointSize) {
  DWORD style;
  memcpy(&style, tmpl, sizeof style);
  int hadFont = (style & DS_SETFONT) != 0;
  style |= DS_SETFONT;
  memcpy(tmpl, &style, sizeof style);

  WCHAR face[FACE_CHARS];
  int n = ConvertFaceName(faceName, face);
  DWORD newSlot = 2 + 2 * n;

  BYTE* slot = FindTemplateFontSlot(tmpl);
  DWORD slotAt = static_cast<DWORD>(slot - tmpl);
  DWORD oldSlot = hadFont ? 2 + 2 * (lstrlenW(reinterpret_cast<const WCHAR*>(slot + 2)) + 1) : 0;
  DWORD oldItems = AlignUp4(slotAt + oldSlot);
  DWORD newItems = AlignUp4(slotAt + newSlot);

  WORD items;
  memcpy(&items, tmpl + 8, sizeof items);
  if (newSlot != oldSlot && items > 0 && oldItems < size)
    memmove(tmpl + newItems, tmpl + oldItems, size - oldItems);

  memcpy(slot, &pointSize, sizeof pointSize);
  memcpy(slot + 2, face, n * sizeof(WCHAR));
}
