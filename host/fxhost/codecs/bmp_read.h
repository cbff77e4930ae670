// host/fxhost/codecs/bmp_read.h
// A BMP file into the host's image by the host's own decoder: every header the format
// defines (core, OS/2 2.x, the Windows header and its 52- and 56-byte forms, V4, V5),
// palettes of 1, 2, 4 and 8 bits (a palette of greys read as grey, unless the file's
// profile is a colour one), 16- and 32-bit pixels with or without bit masks, 24-bit
// BGR, RLE8, RLE4 and OS/2 RLE24; resolution and an embedded ICC profile kept. Damage
// (a cut file, an index beyond the palette, pixel data that starts inside the headers
// or palette, impossible sizes) fails with a message naming the file.
#ifndef POSTER_FXHOST_BMP_READ_H
#define POSTER_FXHOST_BMP_READ_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/fxhost/image/image.h"

// Whether a file's first bytes are a BMP's ("BM").
bool IsBmpStart(const std::string& start);

Image ReadBmp(const std::wstring& path);
// The same from bytes in memory; path only names them in messages.
Image ReadBmpBytes(const uint8_t* data, size_t size, const std::wstring& path);

#endif
