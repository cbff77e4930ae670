// host/fxhost/image_write.h
// The host's image into a file of a given type, in exactly the image's pixel format:
// grey, RGB or CMYK, with its alpha. A format that the encoder would store otherwise
// is refused, never substituted.
#ifndef POSTER_FXHOST_IMAGE_WRITE_H
#define POSTER_FXHOST_IMAGE_WRITE_H

#include <string>

#include "host/fxhost/byte_sink.h"
#include "host/fxhost/image.h"
#include "host/fxhost/output_type.h"

// Writes the file's bytes into sink, from its start; fails with a message naming path,
// the file the bytes are for.
void WriteImage(ByteSink& sink, const std::wstring& path, OutputType type, const Image& image);
// Through the system's encoders (grey and RGB, any type).
void WriteImageWic(ByteSink& sink, const std::wstring& path, OutputType type,
                   const Image& image);
// An uncompressed CMYK TIFF of the tool's own (the system's TIFF encoder has no CMYK).
void WriteCmykTiff(ByteSink& sink, const std::wstring& path, const Image& image);

#endif
