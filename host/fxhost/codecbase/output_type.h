// host/fxhost/codecbase/output_type.h
// The file type an output name asks for, and whether it can hold an image as it is.
#ifndef POSTER_FXHOST_OUTPUT_TYPE_H
#define POSTER_FXHOST_OUTPUT_TYPE_H

#include <string>

#include "host/fxhost/image/image.h"

// Pnm: P5 or P6, whichever the image's kind is.
enum class OutputType { Png, Bmp, Jpeg, Tiff, Pgm, Ppm, Pam, Pnm, Webp, Gif };

// By extension, case-insensitive; fails with EXIT_USAGE for any other.
OutputType OutputTypeOf(const std::wstring& path);
const wchar_t* OutputTypeName(OutputType type);
// The most bytes of whole canvases an animation may make as TIFF pages or WebP frames.
const unsigned long long kMostComposedBytes = 16ull << 30;

// Fails when the type cannot store the image's kind, alpha and pages as they are: an
// animation's frames go to GIF, WebP or TIFF pages, a TIFF's pages only to TIFF; GIF
// holds alpha of 0 and 255 only.
void CheckOutputCanHold(OutputType type, const Image& image, const std::wstring& path);

#endif
