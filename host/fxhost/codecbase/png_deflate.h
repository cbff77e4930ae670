// host/fxhost/codecbase/png_deflate.h
// The image data of a PNG (each row a filter byte and the row's bytes) compressed into
// one zlib stream by several threads at once: the rows are cut into bands, each band
// is deflated on its own with the 32 KiB before it as its dictionary and ends on a
// byte boundary (a sync flush), and the pieces are joined with one header and one
// Adler-32 check. The stream is what a single deflate would produce up to a few bytes
// a band, and any PNG decoder reads it.
#ifndef POSTER_FXHOST_PNG_DEFLATE_H
#define POSTER_FXHOST_PNG_DEFLATE_H

#include <stddef.h>
#include <stdint.h>

#include <functional>

enum class PngRowFilter { None, Sub };

struct PngRows {
  int height = 0;
  size_t rowBytes = 0;     // bytes of one row without its filter byte
  int pixelBytes = 1;      // the distance the sub filter looks back
  PngRowFilter filter = PngRowFilter::None;
  // Fills row y's bytes as the PNG stores them; called from several threads at once.
  std::function<void(int y, uint8_t* row)> make;
};

// Hands the zlib stream to emit in order, a piece at a time, on the calling thread.
// False when zlib fails, memory runs out or emit returns false.
bool DeflatePngRows(const PngRows& rows, int level,
                    const std::function<bool(const uint8_t* data, size_t size)>& emit);

#endif
