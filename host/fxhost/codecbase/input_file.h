// host/fxhost/codecbase/input_file.h
// An input image file opened for reading by a codec library, closed with its owner.
#ifndef POSTER_FXHOST_INPUT_FILE_H
#define POSTER_FXHOST_INPUT_FILE_H

#include <stdint.h>

#include <cstdio>
#include <string>

class InputFile {
 public:
  // Fails with a message naming path when it cannot be opened.
  explicit InputFile(const std::wstring& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  FILE* Get() const { return file_; }
  // To an absolute position, past 2 GB too; false when the C library refuses.
  bool Seek(uint64_t offset);
  // The file's size in bytes (0 when the C library cannot tell), back at its start.
  uint64_t Size();

 private:
  FILE* file_;
};

// A file name for a library that takes only narrow names outside Windows: the name in
// UTF-8 (Windows builds use the wide name itself).
std::string NarrowPath(const std::wstring& path);

// The first size bytes of a file (fewer when it is shorter); fails when it cannot be
// opened.
std::string FileStart(const std::wstring& path, size_t size);

#endif
