// host/fxhost/common/paths.h
// File names made whole.
#ifndef POSTER_FXHOST_PATHS_H
#define POSTER_FXHOST_PATHS_H

#include <string>

// The full path of a file name, relative names taken from the current folder.
std::wstring FullPath(const std::wstring& path);

#endif
