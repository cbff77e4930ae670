// host/fxhost/codecs/jpeg_read.h
// A JPEG file into the host's image through libjpeg; fails with a message that names
// the file and the reason (an unsupported kind, damaged data and where, a size beyond
// the tool's limit).
#ifndef POSTER_FXHOST_JPEG_READ_H
#define POSTER_FXHOST_JPEG_READ_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/row_stream.h"
#include "host/fxhost/image/image.h"

Image ReadJpeg(const std::wstring& path);
// The same file a band at a time: header gets everything but the pixels (its colour
// stays empty), and the reader hands out its rows.
std::unique_ptr<RowReader> OpenJpegRows(const std::wstring& path, Image* header);

#endif
