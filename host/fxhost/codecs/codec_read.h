// host/fxhost/codecs/codec_read.h
// One reader per file type, each through the field's own library (the system's
// imaging component for BMP, GIF and ICO). Each fails with a message that names the
// file and the reason: an unsupported kind and which, damaged data and where, or a
// size beyond the tool's limit.
#ifndef POSTER_FXHOST_CODEC_READ_H
#define POSTER_FXHOST_CODEC_READ_H

#include <string>

#include "host/fxhost/image/image.h"

Image ReadPng(const std::wstring& path);
Image ReadJpeg(const std::wstring& path);
// Every page (directory) of the file: the first in the image, the rest in its pages.
Image ReadTiff(const std::wstring& path);
Image ReadWithWic(const std::wstring& path);

#endif
