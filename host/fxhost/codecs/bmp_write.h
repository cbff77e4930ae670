// host/fxhost/codecs/bmp_write.h
// The host's image as BMP, written by the host itself into the output's byte sink.
#ifndef POSTER_FXHOST_BMP_WRITE_H
#define POSTER_FXHOST_BMP_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// metadata is empty when it is to be left out; fails with a message naming path.
void WriteBmp(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata);

#endif
