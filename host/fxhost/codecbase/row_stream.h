// host/fxhost/codecbase/row_stream.h
// A page's pixels a band of rows at a time, top to bottom, for a host that keeps only
// a few bands: a reader that decodes the next rows into memory the caller owns, and a
// writer that encodes the next rows from it. Rows are packed colour pixels in the
// image's byte order (image.h), stride bytes apart. Both fail with a message naming
// the file.
#ifndef POSTER_FXHOST_ROW_STREAM_H
#define POSTER_FXHOST_ROW_STREAM_H

#include <stddef.h>
#include <stdint.h>

class RowReader {
 public:
  virtual ~RowReader() = default;
  // The next count rows into rows, rows + stride, ...
  virtual void Read(uint8_t* rows, size_t stride, int count) = 0;
  // After the last row: the file's end checked.
  virtual void Finish() = 0;
};

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // The next count rows from rows, rows + stride, ...
  virtual void Write(const uint8_t* rows, size_t stride, int count) = 0;
  // After the last row: the file completed in the sink.
  virtual void Finish() = 0;
};

#endif
