// dialog/paneltemplate.cpp
// Template 101 copied out of the module's resources into a block of its own, with the
// host's font (or the fixed double-byte face on double-byte systems) put in.
#include "dialog/paneltemplate.h"

#include <string.h>

#include "base/module.h"
#include "dialog/fontslot.h"

namespace {

// Room for a font slot that grows; template 101's never does.
enum { TEMPLATE_SPARE_BYTES = 64 };

// "MS Gothic" in code page 932, and the size the panel uses with it.
const char kDoubleByteFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const WORD kDoubleBytePoints = 9;

}  // namespace

HGLOBAL LoadPanelTemplate(WORD id, const char* faceName, WORD pointSize) {
  HRSRC info = FindResourceA(ModuleInstance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
  if (!info) return nullptr;
  DWORD size = SizeofResource(ModuleInstance, info);
  HGLOBAL resource = LoadResource(ModuleInstance, info);
  const void* source = resource ? LockResource(resource) : nullptr;
  if (!source || size == 0) return nullptr;

  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, size + TEMPLATE_SPARE_BYTES);
  if (!block) return nullptr;
  BYTE* tmpl = static_cast<BYTE*>(GlobalLock(block));
  memcpy(tmpl, source, size);

  char face[256];
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    lstrcpynA(face, kDoubleByteFace, sizeof face);
    pointSize = kDoubleBytePoints;
  } else {
    lstrcpynA(face, faceName ? faceName : "", sizeof face);
  }
  SetTemplateFont(tmpl, size, face, pointSize);

  DWORD style;
  memcpy(&style, tmpl, sizeof style);
  style |= WS_SYSMENU | DS_CONTEXTHELP | DS_SETFONT;
  memcpy(tmpl, &style, sizeof style);

  GlobalUnlock(block);
  return block;
}
