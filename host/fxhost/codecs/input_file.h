// host/fxhost/codecs/input_file.h
// An input image file opened for reading by a codec library, closed with its owner.
#ifndef POSTER_FXHOST_INPUT_FILE_H
#define POSTER_FXHOST_INPUT_FILE_H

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

 private:
  FILE* file_;
};

// The first size bytes of a file (fewer when it is shorter); fails when it cannot be
// opened.
std::string FileStart(const std::wstring& path, size_t size);

#endif
