// host/fxhost/codecs/gif_read.h
// A GIF file (87a or 89a) into the host's image through giflib, every frame: its place
// on the canvas, its colour table (its own or the file's), interlaced rows put in
// order, its graphic control extension (delay, disposal, transparent index as an alpha
// plane of 0 and 255); the loop extension, comments ("Comment" texts) and the XMP
// packet kept. One frame is a still image on its canvas; several are an animation
// (IsAnimation). Frames are RGB, or grey when every colour table used holds only greys.
// Damage in a frame's data fails with a message naming the file.
#ifndef POSTER_FXHOST_GIF_READ_H
#define POSTER_FXHOST_GIF_READ_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/fxhost/image/image.h"

// Whether a file's first 6 bytes are a GIF's ("GIF87a" or "GIF89a").
bool IsGifStart(const std::string& start);

Image ReadGif(const std::wstring& path);
// The same from bytes in memory; path only names them in messages.
Image ReadGifBytes(const uint8_t* data, size_t size, const std::wstring& path);

#endif
