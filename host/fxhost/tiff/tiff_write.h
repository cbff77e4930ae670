// host/fxhost/tiff/tiff_write.h
// The host's image, every page, as TIFF through libtiff, into the output's byte sink;
// pages either all at once or one at a time as they are made.
#ifndef POSTER_FXHOST_TIFF_WRITE_H
#define POSTER_FXHOST_TIFF_WRITE_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/row_stream.h"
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

// A TIFF of a known number of pages written a page at a time (each page's own pages
// are not looked at); fails with a message naming path.
class TiffPagesOut {
 public:
  TiffPagesOut(ByteSink& sink, const std::wstring& path, int pages, bool strip);
  ~TiffPagesOut();
  TiffPagesOut(const TiffPagesOut&) = delete;
  TiffPagesOut& operator=(const TiffPagesOut&) = delete;
  void Write(const Image& page);  // the next page
  void Finish();                  // after the last page

 private:
  struct State;
  ByteSink& sink_;
  std::wstring path_;
  int pages_;
  bool strip_;
  int written_ = 0;
  std::unique_ptr<State> state_;
};

#endif
