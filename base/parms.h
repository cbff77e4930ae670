// base/parms.h
// The parameter block and its text "lock row1 row2 row3 row4" (string resource 102).
#ifndef POSTER_BASE_PARMS_H
#define POSTER_BASE_PARMS_H

#include "base/hostrecords.h"

enum {
  PARM_LOCK = 0,
  PARM_ROW1 = 1,
  PARM_ROW3 = 2,
  PARM_ROW2 = 3,
  PARM_ROW4 = 4
};

// Defaults first, then the text's five tokens. Allocates when storage is null;
// null only when that allocation fails.
PosterizeParms* ParseParms(const char* text, PosterizeParms* storage);
// A new 128-byte block with the text, or null.
char* FormatParms(const PosterizeParms* parms);

#endif
