// tests/support/poster_module.cpp
#include "tests/support/poster_module.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!*out) {
    fprintf(stderr, "POSTER.dfx has no export %s\n", name);
    std::abort();
  }
}

PosterModule Load() {
  PosterModule m;
  m.module = LoadLibraryA("POSTER.dfx");
  if (!m.module) {
    fprintf(stderr, "cannot load POSTER.dfx (error %lu)\n", GetLastError());
    std::abort();
  }
  Bind(m.module, "FXQuery", &m.query);
  Bind(m.module, "FXBeginParms", &m.beginParms);
  Bind(m.module, "FXGetParms", &m.getParms);
  Bind(m.module, "FXEndParms", &m.endParms);
  Bind(m.module, "FXBeginEffect", &m.beginEffect);
  Bind(m.module, "FXApplyEffect", &m.applyEffect);
  Bind(m.module, "FXEndEffect", &m.endEffect);
  Bind(m.module, "DlgProc", &m.dlgProc);
  Bind(m.module, "DllRegisterServer", &m.registerServer);
  return m;
}

}  // namespace

const PosterModule& Poster() {
  static const PosterModule module = Load();
  return module;
}

void FreeHostText(char* text) {
  if (!text) return;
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
