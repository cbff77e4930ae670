// host/fxhost/output/byte_sink.h
// Where an encoder's bytes go: a seekable byte stream that the host owns, so that no
// encoder writes a file by itself. Every write stores all its bytes or fails, and a
// failure sticks: once Failed() is true every later call fails too, so an encoder
// that ignores one answer cannot hide it.
#ifndef POSTER_FXHOST_BYTE_SINK_H
#define POSTER_FXHOST_BYTE_SINK_H

#include <stddef.h>
#include <stdint.h>

#include <string>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All size bytes at the current position, which moves past them.
  virtual bool Write(const void* data, size_t size) = 0;
  // Absolute position; a TIFF writer goes back to patch offsets.
  virtual bool Seek(uint64_t offset) = 0;
  virtual uint64_t Tell() const = 0;
  // The end of what is stored so far.
  virtual uint64_t Size() const = 0;
  // Up to size bytes at the current position (a TIFF writer reads its directories
  // back); the count read, 0 at the end or on failure.
  virtual size_t Read(void* data, size_t size) = 0;
  virtual bool Flush() = 0;
  virtual bool Failed() const = 0;
  // The first failure's cause in words ("the disk is full"), empty while none.
  virtual std::wstring FailureText() const = 0;
  // True when the failure is a stop request that came during the writing, not an error.
  virtual bool Stopped() const { return false; }
};

#endif
