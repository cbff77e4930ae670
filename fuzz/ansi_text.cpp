// fuzz/ansi_text.cpp
// The conversion to the ANSI code page that the command line's parser calls, for the
// native fuzz build, where the system's conversion does not exist: code page 1252's
// Latin-1 range, as in the default locale; any other character is not lossless.
#include <string>

#include "host/fxhost/common/console.h"

std::string ToAnsi(const std::wstring& text, bool* lossless) {
  std::string out;
  bool all = true;
  for (wchar_t c : text) {
    const bool fits = c >= 0 && c < 0x100;
    all = all && fits;
    out.push_back(fits ? static_cast<char>(c) : '?');
  }
  if (lossless) *lossless = all;
  return out;
}
