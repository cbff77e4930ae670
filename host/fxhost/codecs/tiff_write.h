// host/fxhost/codecs/tiff_write.h
// The host's image, every page, as TIFF through libtiff, into the output's byte sink.
#ifndef POSTER_FXHOST_TIFF_WRITE_H
#define POSTER_FXHOST_TIFF_WRITE_H

#include <memory>
#include <string>

#include "host/fxhost/codecs/row_stream.h"
#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// Whether the writer stores a compression code as given (none and the lossless ones
// libtiff encodes); any other is written uncompressed.
bool TiffWritesCompression(int compression);

// strip: no metadata. Fails with a message naming path.
void WriteTiff(ByteSink& sink, const std::wstring& path, const Image& image, bool strip);
// One page without alpha a band at a time: header gives the size, kind, compression
// and metadata (its pixels are not used), the writer takes the rows.
std::unique_ptr<RowWriter> StartTiffRows(ByteSink& sink, const std::wstring& path,
                                         const Image& header, bool strip);

#endif
