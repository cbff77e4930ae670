// host/fxhost/codecs/gif_write.h
// The host's image as GIF89a through giflib, into the output's byte sink: a still image
// as one frame, an animation as every frame with its place, delay, disposal and
// transparency, and its loop count when the input gave one. What GIF cannot hold (alpha
// other than 0 and 255, more than 65535 pixels a side) CheckOutputCanHold refuses.
#ifndef POSTER_FXHOST_GIF_WRITE_H
#define POSTER_FXHOST_GIF_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// metadata is empty when it is to be left out; fails with a message naming path.
void WriteGif(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata);

#endif
