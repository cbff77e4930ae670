// host/fxhost/codecbase/input_file.cpp
#include "host/fxhost/codecbase/input_file.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "host/fxhost/common/error.h"

namespace {

// Opens input files by wide name on each platform and reads from them through C stdio. InputFile
// owns the handle from construction to destruction, and FileStart uses one for a single bounded
// read. Outside Windows the name first passes through NarrowPath.
FILE* OpenForReading(const std::wstring& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"rb");
#else
  return fopen(NarrowPath(path).c_str(), "rb");
#endif
}

}  // namespace

std::string NarrowPath(const std::wstring& path) {
  std::string text;
  for (wchar_t c : path) {
    uint32_t v = static_cast<uint32_t>(c);
    if (v < 0x80) {
      text += static_cast<char>(v);
    } else if (v < 0x800) {
      text += static_cast<char>(0xC0 | (v >> 6));
      text += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
      // Three bytes hold 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      text += static_cast<char>(0xE0 | (v >> 12));
      text += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (v & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (v >> 18));
      text += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (v & 0x3F));
    }
  }
  return text;
}

InputFile::InputFile(const std::wstring& path) : file_(OpenForReading(path)) {
  if (!file_) {
    std::string why = strerror(errno);
    Fail(L"cannot read " + path + L": " + std::wstring(why.begin(), why.end()));
  }
  // setvbuf has to come before any other operation on the stream.
  setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

InputFile::~InputFile() { fclose(file_); }

bool InputFile::Seek(uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

uint64_t InputFile::Size() {
#ifdef _WIN32
  bool ok = _fseeki64(file_, 0, SEEK_END) == 0;
  long long size = ok ? _ftelli64(file_) : -1;
#else
  bool ok = fseeko(file_, 0, SEEK_END) == 0;
  long long size = ok ? static_cast<long long>(ftello(file_)) : -1;
#endif
  // Seek runs first even when the size is unknown, so the position returns to the start either
  // way; an empty file gives 0 too.
  return Seek(0) && size > 0 ? static_cast<uint64_t>(size) : 0;
}

std::string FileStart(const std::wstring& path, size_t size) {
  InputFile file(path);
  std::string bytes;
  char chunk[1 << 16];
  // Grows by what was really read, so a size far beyond the file's length reserves no such memory.
  while (bytes.size() < size) {
    size_t want = size - bytes.size() < sizeof chunk ? size - bytes.size() : sizeof chunk;
    size_t got = fread(chunk, 1, want, file.Get());
    bytes.append(chunk, got);
    // A short read means end of file or a read error; both end the loop with the bytes so far.
    if (got < want) break;
  }
  return bytes;
}
