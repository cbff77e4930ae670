// host/fxhost/codecs/webp_read.h
// A WebP file into the host's image through libwebp: lossy and lossless, with alpha
// (kept only when the file says it has some), as RGB; the ICC profile and the Exif
// block (its orientation too) kept. An animation of one frame is read as its canvas;
// one of more frames is refused. Damage fails with a message naming the file.
#ifndef POSTER_FXHOST_WEBP_READ_H
#define POSTER_FXHOST_WEBP_READ_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/fxhost/image/image.h"

// Whether a file's first 12 bytes are a WebP file's ("RIFF", a size, "WEBP").
bool IsWebpStart(const std::string& start);

Image ReadWebp(const std::wstring& path);
// The same from bytes in memory; path only names them in messages.
Image ReadWebpBytes(const uint8_t* data, size_t size, const std::wstring& path);

#endif
