// host/fxhost/codecs/jpeg_quality.h
// The quality setting (1..100) a JPEG was most likely written with: the IJG scaling
// of the standard tables that comes closest to the file's own quantisation tables.
#ifndef POSTER_FXHOST_JPEG_QUALITY_H
#define POSTER_FXHOST_JPEG_QUALITY_H

#include <cstdio>

#include <jpeglib.h>

// 0 when the file has no luminance table.
int EstimateJpegQuality(const jpeg_decompress_struct* cinfo);

#endif
