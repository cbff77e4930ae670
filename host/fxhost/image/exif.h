// host/fxhost/image/exif.h
// The Exif fields the tool reads and writes itself, from IFD0: the orientation (tag
// 0x0112) and the resolution (XResolution 0x011A, YResolution 0x011B, ResolutionUnit
// 0x0128); the rest of an Exif block travels as it is.
#ifndef POSTER_FXHOST_EXIF_H
#define POSTER_FXHOST_EXIF_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/fxhost/image/image.h"

// The orientation (1..8) in an Exif block (a TIFF header and IFD0), 0 when the block
// has none or cannot be read.
int ExifOrientation(const std::vector<uint8_t>& exif);
// The resolution in an Exif block: both XResolution and YResolution (positive
// rationals) and the unit (inch when the block gives none); false when it has none.
bool ExifResolution(const std::vector<uint8_t>& exif, double* x, double* y, ResolutionUnit* unit);
// A little-endian Exif block whose IFD0 holds only the orientation.
std::vector<uint8_t> ExifWithOrientation(int orientation);

#endif
