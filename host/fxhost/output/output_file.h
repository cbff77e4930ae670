// host/fxhost/output/output_file.h
// Where the result goes: checked against the input and an existing file before any
// work, made under a temporary name beside it, and renamed into place only when
// complete. The temporary file is made at once, so an unwritable place fails before
// the work; until the rename the system deletes it when it is closed, also when the
// process is killed, so no partial output remains. Temporary files of dead runs beside
// the output are removed first.
#ifndef POSTER_FXHOST_OUTPUT_FILE_H
#define POSTER_FXHOST_OUTPUT_FILE_H

#include <windows.h>

#include <memory>
#include <string>

#include "host/fxhost/output/byte_sink.h"

class OutputFile {
 public:
  // Fails when output is the input file, a folder, in a missing folder, exists while
  // overwrite is off, or when the temporary file cannot be made there.
  OutputFile(const std::wstring& input, const std::wstring& output, bool overwrite);
  // Deletes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::wstring& Path() const { return output_; }
  // The temporary file's name beside the output.
  const std::wstring& TempPath() const { return temp_; }
  // The temporary file open for writing; every encoder writes through it. Its writes
  // fail once a stop is requested.
  ByteSink& Sink();
  // Fails with the sink's recorded failure, naming the output (EXIT_STOPPED for a stop
  // request); returns when there is none. An encoder's own report of a failed write is
  // replaced by this, the real cause.
  void CheckSink();
  // Checks the sink and the file's size against the bytes written, flushes it to the
  // disk and renames it to the output (replacing it only with overwrite).
  void Commit();

 private:
  std::wstring output_;
  std::wstring temp_;
  bool overwrite_;
  bool committed_ = false;
  bool deleteOnClose_ = false;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::unique_ptr<ByteSink> sink_;

  void Create();
  void Close();
};

// True when both names lead to the same file (same full path, or the same file
// reached another way).
bool SameFile(const std::wstring& a, const std::wstring& b);
// Deletes the temporary files of runs that are no longer alive in folder (a path
// ending in a separator); files of live runs and all other files stay.
void RemoveStaleTemps(const std::wstring& folder);

#endif
