// tests/support/poster_module.cpp
#include "tests/support/poster_module.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Aborts the whole process on failure, because no test could run without the module.
PosterModule Load() {
  PosterModule m;
  m.module = LoadLibraryA("POSTER.dfx");
  if (!m.module) {
    fprintf(stderr, "cannot load POSTER.dfx (error %lu)\n", GetLastError());
    std::abort();
  }
  // Assigns just the FxExports base of m, so the module handle set above keeps its value.
  static_cast<FxExports&>(m) = BindFxExports(m.module);
  for (const char* name : MissingFxExports(m, FX_EXPORTS_ALL)) {
    fprintf(stderr, "POSTER.dfx has no export %s\n", name);
    std::abort();
  }
  return m;
}

}  // namespace

const PosterModule& Poster() {
  static const PosterModule module = Load();
  return module;
}

void FreeHostText(char* text) {
  if (!text) return;
  // GlobalFree takes the handle, not the locked address, so it is looked up from the pointer
  // first.
  HGLOBAL handle = GlobalHandle(text);
  ASSERT_NE(handle, nullptr);
  GlobalUnlock(handle);
  GlobalFree(handle);
}

std::string ParmsTextOf(FxParmsContext* context) {
  char* text = Poster().getParms(context);
  std::string result = text ? text : "(null)";
  FreeHostText(text);
  return result;
}
