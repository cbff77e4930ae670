// host/fxhost/codecs/png_write.h
// The host's image as PNG through libpng, into the output's byte sink.
#ifndef POSTER_FXHOST_PNG_WRITE_H
#define POSTER_FXHOST_PNG_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// metadata is empty when it is to be left out; fails with a message naming path.
void WritePng(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata);

#endif
