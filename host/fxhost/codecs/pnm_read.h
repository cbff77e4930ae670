// host/fxhost/codecs/pnm_read.h
// A Netpbm file into the host's image by the host's own decoder: plain and raw bitmaps
// (P1, P4), greys (P2, P5) and colour (P3, P6), and PAM (P7) with the tuple types
// BLACKANDWHITE, GRAYSCALE, RGB and their _ALPHA forms; any maxval 1..65535 (two bytes
// big-endian above 255), scaled to 8 bits rounded. Bitmaps and greys become grey, the
// rest RGB, alpha kept. Damage (a cut file, a sample above maxval, impossible sizes, a
// malformed header) fails with a message naming the file.
#ifndef POSTER_FXHOST_PNM_READ_H
#define POSTER_FXHOST_PNM_READ_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/fxhost/image/image.h"

// Whether a file's first bytes are a Netpbm file's ("P1".."P7" and white space).
bool IsPnmStart(const std::string& start);

Image ReadPnm(const std::wstring& path);
// The same from bytes in memory; path only names them in messages.
Image ReadPnmBytes(const uint8_t* data, size_t size, const std::wstring& path);

#endif
