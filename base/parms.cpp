// base/parms.cpp
#include "base/parms.h"

#include "base/blocks.h"
#include "base/module.h"
#include "base/textscan.h"

// Turns the five-number parameter text into a block and back. Both directions use panel order for
// the text, so rows 2 and 3 trade places against the block. Blocks allocated here come from
// BlockAlloc.
enum { IDS_PARMS_FORMAT = 102, PARMS_TEXT_BYTES = 128 };

PosterizeParms* ParseParms(const char* text, PosterizeParms* storage) {
  PosterizeParms* parms = storage;
  if (!parms) parms = static_cast<PosterizeParms*>(BlockAlloc(sizeof(PosterizeParms)));
  if (!parms) return nullptr;
  parms->v[PARM_LOCK] = 1;
  for (int i = PARM_ROW1; i <= PARM_ROW4; ++i) parms->v[i] = 8;
  if (!text) return parms;
  // Token order is panel order: lock, row 1, row 2, row 3, row 4.
  static const int element[5] = {PARM_LOCK, PARM_ROW1, PARM_ROW2, PARM_ROW3, PARM_ROW4};
  // A missing token stores 0 over the default: "1 8" leaves rows 2 to 4 at 0.
  for (int t = 0; t < 5; ++t) parms->v[element[t]] = GetIntToken(text, t, nullptr);
  return parms;
}

char* FormatParms(const PosterizeParms* parms) {
  if (!parms) return nullptr;
  char format[256] = "";
  if (LoadStringA(ModuleInstance, IDS_PARMS_FORMAT, format, sizeof format) <= 0) return nullptr;
  char* text = static_cast<char*>(BlockAlloc(PARMS_TEXT_BYTES));
  if (!text) return nullptr;
  const int32_t* v = parms->v;
  // A 32-bit va_list is a plain pointer to 4-byte slots, which this array imitates.
  INT_PTR args[5] = {v[PARM_LOCK], v[PARM_ROW1], v[PARM_ROW2], v[PARM_ROW3], v[PARM_ROW4]};
  wvsprintfA(text, format, reinterpret_cast<va_list>(args));
  return text;
}
