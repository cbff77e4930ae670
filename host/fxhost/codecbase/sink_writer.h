// host/fxhost/codecbase/sink_writer.h
// A buffer in front of a ByteSink for encoders that hand over their bytes in small
// pieces (libpng's chunks, libjpeg's buffer), so that the sink sees large writes.
#ifndef POSTER_FXHOST_SINK_WRITER_H
#define POSTER_FXHOST_SINK_WRITER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/fxhost/output/byte_sink.h"

class SinkWriter {
 public:
  explicit SinkWriter(ByteSink& sink) : sink_(sink) { buffer_.reserve(kSize); }
  // False once the sink has failed; nothing is written after that.
  bool Write(const void* data, size_t size);
  // Hands the buffered bytes to the sink; false when the sink has failed.
  bool Flush();
  ByteSink& Sink() const { return sink_; }

 private:
  static const size_t kSize = 1 << 18;
  ByteSink& sink_;
  std::vector<uint8_t> buffer_;
};

#endif
