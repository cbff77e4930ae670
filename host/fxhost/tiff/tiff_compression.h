// host/fxhost/tiff/tiff_compression.h
// TIFF compression codes by name, for the message about a compression this build of
// libtiff cannot decode.
#ifndef POSTER_FXHOST_TIFF_COMPRESSION_H
#define POSTER_FXHOST_TIFF_COMPRESSION_H

#include <string>

// "LZMA", "JPEG 2000"...; "compression 12345" for a code not in the table.
std::wstring CompressionName(unsigned code);

#endif
