// host/fxhost/codecbase/sink_writer.cpp
#include "host/fxhost/codecbase/sink_writer.h"

// Gathers small writes in one buffer that goes to the sink when the next piece would not fit. A
// piece above kSize bypasses it, after a flush that keeps byte order.
bool SinkWriter::Write(const void* data, size_t size) {
  if (sink_.Failed()) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size > kSize) {
    if (!Flush()) return false;
    if (size >= kSize) return sink_.Write(bytes, size);
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool SinkWriter::Flush() {
  if (!buffer_.empty()) {
    bool ok = sink_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!ok) return false;
  }
  return !sink_.Failed();
}
