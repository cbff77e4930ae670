// host/fxhost/codecs/jpeg_read.h
// A JPEG file into the host's image through libjpeg; fails with a message that names
// the file and the reason (an unsupported kind, damaged data and where, a size beyond
// the tool's limit).
#ifndef POSTER_FXHOST_JPEG_READ_H
#define POSTER_FXHOST_JPEG_READ_H

#include <string>

#include "host/fxhost/image/image.h"

Image ReadJpeg(const std::wstring& path);

#endif
