// host/fxhost/codecs/tiff_write.h
// The host's image, every page, as TIFF through libtiff, into the output's byte sink.
#ifndef POSTER_FXHOST_TIFF_WRITE_H
#define POSTER_FXHOST_TIFF_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// strip: no metadata. Fails with a message naming path.
void WriteTiff(ByteSink& sink, const std::wstring& path, const Image& image, bool strip);

#endif
