// fuzz/memory_sink.h
// A seekable byte sink in memory, as the encoders write through one (the TIFF writer
// seeks back and reads its directories). It holds at most a given number of bytes and
// fails past them, so that no encoder's output can take the fuzzer's memory.
#ifndef POSTER_FUZZ_MEMORY_SINK_H
#define POSTER_FUZZ_MEMORY_SINK_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/fxhost/output/byte_sink.h"

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(size_t most) : most_(most) {}
  bool Write(const void* data, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return position_; }
  uint64_t Size() const override { return bytes_.size(); }
  size_t Read(void* data, size_t size) override;
  bool Flush() override { return !failed_; }
  bool Failed() const override { return failed_; }
  std::wstring FailureText() const override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  size_t most_;
  std::vector<uint8_t> bytes_;
  uint64_t position_ = 0;
  bool failed_ = false;
};

#endif
