// fuzz/scratch_file.h
// Bytes stored as a file of this process's own, for the readers that take a path. The
// file is replaced at each store and removed with its owner.
#ifndef POSTER_FUZZ_SCRATCH_FILE_H
#define POSTER_FUZZ_SCRATCH_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

class ScratchFile {
 public:
  // name tells files of one process apart ("input", "back").
  explicit ScratchFile(const char* name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  // Writes the bytes; aborts when the file cannot be written (the run proves nothing).
  void Store(const uint8_t* data, size_t size);
  const std::wstring& Path() const { return path_; }

 private:
  std::string narrow_;
  std::wstring path_;
};

#endif
