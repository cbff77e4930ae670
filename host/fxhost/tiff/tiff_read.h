// host/fxhost/tiff/tiff_read.h
// A TIFF file into the host's image through libtiff; fails with a message that names
// the file and the reason (an unsupported kind, damaged data and where, a size beyond
// the tool's limit).
#ifndef POSTER_FXHOST_TIFF_READ_H
#define POSTER_FXHOST_TIFF_READ_H

#include <string>

#include "host/fxhost/image/image.h"

// Every page (directory) of the file but overviews and masks: the first decoded, the
// rest counted and left to be decoded one at a time (the image's later pages).
Image ReadTiff(const std::wstring& path);

#endif
