// host/fxhost/image/exif.h
// The one Exif field the tool reads and writes itself, the orientation (tag 0x0112 of
// IFD0); the rest of an Exif block travels as it is.
#ifndef POSTER_FXHOST_EXIF_H
#define POSTER_FXHOST_EXIF_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The orientation (1..8) in an Exif block (a TIFF header and IFD0), 0 when the block
// has none or cannot be read.
int ExifOrientation(const std::vector<uint8_t>& exif);
// A little-endian Exif block whose IFD0 holds only the orientation.
std::vector<uint8_t> ExifWithOrientation(int orientation);

#endif
