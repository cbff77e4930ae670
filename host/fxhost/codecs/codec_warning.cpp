// host/fxhost/codecs/codec_warning.cpp
#include "host/fxhost/codecs/codec_warning.h"

#include <cstdio>

#include "host/fxhost/codecs/input_file.h"

// Builds the whole line first, then flushes it so that the warning appears at once.
void WarnAbout(const std::wstring& path, const std::wstring& what) {
  std::string line = NarrowPath(L"fxhost: warning: " + path + L": " + what) + "\n";
  fputs(line.c_str(), stderr);
  fflush(stderr);
}
