// host/fxhost/tiff/tiff_metadata.h
// What a TIFF directory says about its pixels, kept with the image: the profile,
// resolution, orientation, Exif IFD (read from the file's own bytes), XMP packet (tag
// 700), IPTC records (tag 33723) and description, and the compression and predictor
// for a TIFF output.
#ifndef POSTER_FXHOST_TIFF_METADATA_H
#define POSTER_FXHOST_TIFF_METADATA_H

#include <string>

#include <tiffio.h>

#include "host/fxhost/image/image.h"

// From the current directory of tiff, the file at path.
void KeepMetadata(TIFF* tiff, const std::wstring& path, Image* image);

#endif
