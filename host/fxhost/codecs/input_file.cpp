// host/fxhost/codecs/input_file.cpp
#include "host/fxhost/codecs/input_file.h"

#include <cerrno>
#include <cwchar>

#include "host/fxhost/common/error.h"

// Opens a file for buffered binary reading and closes it with the object; FileStart uses that to
// fetch a file's leading bytes.
InputFile::InputFile(const std::wstring& path) : file_(_wfopen(path.c_str(), L"rb")) {
  if (!file_) {
    std::string why = strerror(errno);
    Fail(L"cannot read " + path + L": " + std::wstring(why.begin(), why.end()));
  }
  // Must precede the first read, as setvbuf requires.
  setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

InputFile::~InputFile() { fclose(file_); }

std::string FileStart(const std::wstring& path, size_t size) {
  InputFile file(path);
  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() < size) {
    // For size 100000 the requests are 65536, then 34464 bytes.
    size_t want = size - bytes.size() < sizeof chunk ? size - bytes.size() : sizeof chunk;
    size_t got = fread(chunk, 1, want, file.Get());
    bytes.append(chunk, got);
    if (got < want) break;
  }
  return bytes;
}
