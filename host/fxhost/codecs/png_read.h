// host/fxhost/codecs/png_read.h
// A PNG file into the host's image through libpng; fails with a message that names the
// file and the reason (an unsupported kind, damaged data and where, a size beyond the
// tool's limit).
#ifndef POSTER_FXHOST_PNG_READ_H
#define POSTER_FXHOST_PNG_READ_H

#include <string>

#include "host/fxhost/image/image.h"

Image ReadPng(const std::wstring& path);

#endif
