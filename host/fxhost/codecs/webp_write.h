// host/fxhost/codecs/webp_write.h
// The host's image as WebP through libwebp: lossless (every pixel exact, the colour
// under transparent pixels too) or lossy at a quality, with alpha; the ICC profile and
// the Exif block in the file's own chunks. WebP holds colour only: grey is written as
// RGB of three equal channels. Animations keep their frames, delays and loop count.
#ifndef POSTER_FXHOST_WEBP_WRITE_H
#define POSTER_FXHOST_WEBP_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// WebP's largest width and height.
const int kWebpMaxSide = 16383;

// metadata is empty when it is to be left out; quality 1..100 applies to lossy output.
// Fails with a message naming path.
void WriteWebp(ByteSink& sink, const std::wstring& path, const Image& image, const ImageMetadata& metadata,
               bool lossless, int quality);

// An animation (first and its frames in pages) as an animated WebP: each frame the
// canvas as it shows, with its delay and the animation's loop count; libwebp keeps
// only what changes from frame to frame.
void WriteWebpAnimation(ByteSink& sink, const std::wstring& path, const Image& first,
                        const ImageMetadata& metadata, bool lossless, int quality);

#endif
