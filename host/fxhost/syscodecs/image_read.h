// host/fxhost/syscodecs/image_read.h
// Image files into the host's image: PNG, JPEG, TIFF and WebP through their own
// libraries, BMP and Netpbm (PNM, PAM) through fxhost's own readers, GIF and ICO through
// the system's decoders.
#ifndef POSTER_FXHOST_IMAGE_READ_H
#define POSTER_FXHOST_IMAGE_READ_H

#include <string>

#include "host/fxhost/image/image.h"

// An image file, every page of a TIFF: grey pixel formats (and palettes of greys only)
// become grey, CMYK formats CMYK (alpha split off), everything else RGB, with alpha
// when the format or palette carries it. Fails with a message for a missing,
// unreadable or unsupported file.
Image ReadImage(const std::wstring& path);

#endif
