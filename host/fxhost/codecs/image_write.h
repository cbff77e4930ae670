// host/fxhost/codecs/image_write.h
// The host's image into a file of a given type, in exactly the image's pixel format:
// grey, RGB or CMYK, with its alpha, its metadata where the type holds it, and every
// page. A kind the type cannot hold is refused, never substituted (but grey as WebP,
// which has no grey form: three equal channels). Every encoder writes
// through the output's ByteSink; each has its header beside this one (png_write.h...).
#ifndef POSTER_FXHOST_IMAGE_WRITE_H
#define POSTER_FXHOST_IMAGE_WRITE_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/codecbase/row_stream.h"
#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

struct WriteSettings {
  int quality = 0;     // JPEG quality 1..100; 0: the input's estimate, else 90; lossy
                       // WebP's, 0: 90
  bool lossless = false;  // WebP: lossless rather than lossy at quality
  bool strip = false;  // leave out all metadata
};

// Writes image into sink as type; fails with a message naming path (the output's name).
void WriteImage(ByteSink& sink, const std::wstring& path, OutputType type, const Image& image,
                const WriteSettings& settings);

// The rows of a page gathered into a whole image, which is written as WriteImage does
// when the last has come: for outputs whose encoder needs the whole page (a PNG's
// palette is known only from its last pixel; a BMP is stored bottom-up). header gives
// the size, kind and metadata; its pixels are not used.
std::unique_ptr<RowWriter> StartWholeImageRows(ByteSink& sink, const std::wstring& path,
                                               OutputType type, const Image& header,
                                               const WriteSettings& settings);

// The quality a JPEG output gets: the one asked for, else the input's, else 90.
int JpegQualityFor(const Image& image, int asked);

#endif
