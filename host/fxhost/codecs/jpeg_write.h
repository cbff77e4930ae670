// host/fxhost/codecs/jpeg_write.h
// The host's image as JPEG through libjpeg, into the output's byte sink.
#ifndef POSTER_FXHOST_JPEG_WRITE_H
#define POSTER_FXHOST_JPEG_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// metadata is empty when it is to be left out; quality 1..100. Fails with a message
// naming path.
void WriteJpeg(ByteSink& sink, const std::wstring& path, const Image& image,
               const ImageMetadata& metadata, int quality);

#endif
