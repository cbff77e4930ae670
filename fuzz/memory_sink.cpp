// fuzz/memory_sink.cpp
#include "fuzz/memory_sink.h"

#include <algorithm>
#include <cstring>

// Keeps output in a growing vector, with one position shared by Write, Seek and Read. Going past
// the limit sets failed_ for good, and later calls then fail or read 0 bytes.
bool MemorySink::Write(const void* data, size_t size) {
  if (failed_ || position_ > most_ || size > most_ - position_) {
    failed_ = true;
    return false;
  }
  const size_t at = static_cast<size_t>(position_);
  // After a seek past the end, resize fills the gap with zeros.
  if (bytes_.size() < at + size) bytes_.resize(at + size);
  if (size) memcpy(bytes_.data() + at, data, size);
  position_ += size;
  return true;
}

bool MemorySink::Seek(uint64_t offset) {
  if (failed_ || offset > most_) {
    failed_ = true;
    return false;
  }
  position_ = offset;
  return true;
}

size_t MemorySink::Read(void* data, size_t size) {
  // Seek may have gone past the end, where the subtraction below would wrap.
  if (failed_ || position_ >= bytes_.size()) return 0;
  const size_t at = static_cast<size_t>(position_);
  const size_t count = std::min(size, bytes_.size() - at);
  memcpy(data, bytes_.data() + at, count);
  position_ += count;
  return count;
}

std::wstring MemorySink::FailureText() const {
  return failed_ ? L"the output is larger than the fuzz build's memory sink holds" : L"";
}
