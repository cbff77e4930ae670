// host/fxhost/codecs/png_keyword.cpp
#include "host/fxhost/codecs/png_keyword.h"

// Tests a keyword's length, its ends, then each byte.
bool IsPngKeyword(const std::string& keyword) {
  if (keyword.empty() || keyword.size() > 79) return false;
  if (keyword.front() == ' ' || keyword.back() == ' ') return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(keyword[i]);
    if (c < 32 || (c > 126 && c < 161)) return false;
    // The last byte is no space by now, so i + 1 stays inside.
    if (c == ' ' && keyword[i + 1] == ' ') return false;
  }
  return true;
}
