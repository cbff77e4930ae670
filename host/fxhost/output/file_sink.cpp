// host/fxhost/output/file_sink.cpp
#include "host/fxhost/output/file_sink.h"

#include "host/fxhost/output/file_error.h"

// Writes, reads and seeks on an open file handle while keeping its own position and size. The
// first failure is stored by Record, and from then on each operation returns early through
// failed_, so later errors cannot replace the cause.
bool FileSink::Record(DWORD error) {
  if (!failed_) {
    failed_ = true;
    failure_ = FileErrorText(error);
  }
  return false;
}

bool FileSink::Usable() {
  if (failed_) return false;
  // A stop request is stored as a failure too, so it stays in force even if the check later
  // answers false.
  if (stopCheck_ && stopCheck_()) {
    failed_ = true;
    stopped_ = true;
    failure_ = L"stopped by Ctrl+C";
    return false;
  }
  return true;
}

bool FileSink::Write(const void* data, size_t size) {
  if (!Usable()) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so large buffers go out in pieces of at most 1 GiB: 2.5 GiB
    // takes three calls.
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file_, bytes, chunk, &written, nullptr)) return Record(GetLastError());
    // A short write without an error is a full disk on every system seen.
    if (written != chunk) return Record(ERROR_DISK_FULL);
    bytes += written;
    size -= written;
    position_ += written;
    // Overwriting earlier bytes after a seek back leaves the size alone; only writing past the end
    // raises it.
    if (position_ > size_) size_ = position_;
  }
  return true;
}

bool FileSink::Seek(uint64_t offset) {
  if (!Usable()) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return Record(GetLastError());
  position_ = offset;
  return true;
}

size_t FileSink::Read(void* data, size_t size) {
  if (failed_) return 0;
  DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(file_, data, chunk, &got, nullptr)) {
    Record(GetLastError());
    return 0;
  }
  position_ += got;
  return got;
}

bool FileSink::Flush() {
  if (!Usable()) return false;
  if (!FlushFileBuffers(file_)) return Record(GetLastError());
  return true;
}
