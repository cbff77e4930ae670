// host/fxhost/output_file.h
// Where the result goes: checked against the input and an existing file before any
// work, made under a temporary name beside it, and renamed into place only when
// complete. A failed run removes the temporary file, so no partial output remains.
#ifndef POSTER_FXHOST_OUTPUT_FILE_H
#define POSTER_FXHOST_OUTPUT_FILE_H

#include <windows.h>

#include <memory>
#include <string>

#include "host/fxhost/byte_sink.h"

class OutputFile {
 public:
  // Fails when output is the input file, a folder, in a missing folder, or exists
  // while overwrite is off.
  OutputFile(const std::wstring& input, const std::wstring& output, bool overwrite);
  // Deletes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::wstring& Path() const { return output_; }
  // A name beside the output that no file has yet; write the result there.
  const std::wstring& TempPath() const { return temp_; }
  // The temporary file opened for writing (made on the first call); every encoder
  // writes through it. Fails with a message when it cannot be made.
  ByteSink& Sink();
  // Renames the temporary file to the output (replacing it only with overwrite);
  // fails when the sink recorded a failure.
  void Commit();

 private:
  std::wstring output_;
  std::wstring temp_;
  bool overwrite_;
  bool committed_ = false;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::unique_ptr<ByteSink> sink_;

  void Close();
};

// True when both names lead to the same file (same full path, or the same file
// reached another way).
bool SameFile(const std::wstring& a, const std::wstring& b);

#endif
