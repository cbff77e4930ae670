// host/fxhost/syscodecs/image_read.h
// Image files into the host's image: PNG, JPEG, TIFF, WebP and GIF through their own
// libraries, BMP and Netpbm (PNM, PAM) through fxhost's own readers, ICO through the
// system's decoder.
#ifndef POSTER_FXHOST_IMAGE_READ_H
#define POSTER_FXHOST_IMAGE_READ_H

#include <string>

#include "host/fxhost/image/image.h"

// An image file, every page of a TIFF and every frame of a GIF: grey pixel formats
// (and palettes of greys only) become grey, CMYK formats CMYK (alpha split off),
// everything else RGB, with alpha when the format or palette carries it. Fails with a message for a missing,
// unreadable or unsupported file.
Image ReadImage(const std::wstring& path);

#endif
