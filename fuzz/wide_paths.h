// fuzz/wide_paths.h
// The two wide-name file calls of the tests' fixture maker (tests/fxhost/codecs/
// codec_files.cpp) for the native seed generator, which compiles that file unchanged
// with this header included first: names are ASCII there, taken byte for byte.
#ifndef POSTER_FUZZ_WIDE_PATHS_H
#define POSTER_FUZZ_WIDE_PATHS_H

#include <cstdio>
#include <string>

#include <tiffio.h>

inline std::string NarrowName(const wchar_t* name) {
  std::string out;
  for (; *name; ++name) out.push_back(static_cast<char>(*name));
  return out;
}

inline FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  return fopen(NarrowName(path).c_str(), NarrowName(mode).c_str());
}

inline TIFF* TIFFOpenW(const wchar_t* path, const char* mode) {
  return TIFFOpen(NarrowName(path).c_str(), mode);
}

#endif
