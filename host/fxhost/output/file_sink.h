// host/fxhost/output/file_sink.h
// A ByteSink over an open file handle: unbuffered, each call straight to the system,
// a short or failed write recorded with its cause in words. With a stop check, every
// write, seek and flush fails once the check answers true, so a stop request ends an
// encoder at its next write.
#ifndef POSTER_FXHOST_FILE_SINK_H
#define POSTER_FXHOST_FILE_SINK_H

#include <windows.h>

#include "host/fxhost/output/byte_sink.h"

class FileSink : public ByteSink {
 public:
  // Takes no ownership: the caller closes the handle after the sink is done.
  explicit FileSink(HANDLE file, bool (*stopCheck)() = nullptr)
      : file_(file), stopCheck_(stopCheck) {}
  bool Write(const void* data, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return position_; }
  uint64_t Size() const override { return size_; }
  size_t Read(void* data, size_t size) override;
  bool Flush() override;
  bool Failed() const override { return failed_; }
  std::wstring FailureText() const override { return failure_; }
  bool Stopped() const override { return stopped_; }

 private:
  bool Record(DWORD error);  // remembers the first failure; always false
  bool Usable();             // false once failed, or stopped now


  HANDLE file_;
  bool (*stopCheck_)();
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  bool failed_ = false;
  bool stopped_ = false;
  std::wstring failure_;
};

#endif
