// host/fxhost/tiff/tiff_rows.h
// A plain single-page TIFF read a band at a time through libtiff: 8-bit grey, RGB or
// CMYK samples, chunky, in strips, uncompressed or in a lossless compression, with no
// extra samples. Every other TIFF is left to ReadTiff (tiff_read.h), which reads
// them all.
#ifndef POSTER_FXHOST_TIFF_ROWS_H
#define POSTER_FXHOST_TIFF_ROWS_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/row_stream.h"
#include "host/fxhost/image/image.h"

// The rows of the file at path, with everything but the pixels in *header; null when
// the file is not such a TIFF (or not one at all). Fails with a message naming the
// file when its header is damaged or its size beyond the tool's limit.
std::unique_ptr<RowReader> OpenTiffRows(const std::wstring& path, Image* header);

#endif
