// host/fxhost/codecs/jpeg_write.h
// The host's image as JPEG through libjpeg, into the output's byte sink.
#ifndef POSTER_FXHOST_JPEG_WRITE_H
#define POSTER_FXHOST_JPEG_WRITE_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/row_stream.h"
#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// metadata is empty when it is to be left out; quality 1..100. Fails with a message
// naming path.
void WriteJpeg(ByteSink& sink, const std::wstring& path, const Image& image,
               const ImageMetadata& metadata, int quality);
// The same a band at a time: header gives the size, kind and sampling (its pixels are
// not used), the writer takes the rows.
std::unique_ptr<RowWriter> StartJpegRows(ByteSink& sink, const std::wstring& path,
                                         const Image& header, const ImageMetadata& metadata,
                                         int quality);

#endif
