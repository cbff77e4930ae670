// tests/support/poster_module.h
// POSTER.dfx loaded as a host loads it, with its exports looked up by name.
#ifndef POSTER_TESTS_POSTER_MODULE_H
#define POSTER_TESTS_POSTER_MODULE_H

#include <string>

#include "base/hostrecords.h"
#include "host/fxclient/fx_exports.h"

struct PosterModule : FxExports {
  HMODULE module = nullptr;
};

// Loads the module (from the test's own folder) once per process; fails the test when
// the module or one of its exports is missing.
const PosterModule& Poster();
// Frees a text the module handed out (a locked movable global block).
void FreeHostText(char* text);
// The settings of a parameter record as FXGetParms hands them out, the text freed as a
// host frees it; "(null)" when the module gives no text.
std::string ParmsTextOf(FxParmsContext* context);

#endif
