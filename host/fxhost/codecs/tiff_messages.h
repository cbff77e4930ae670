// host/fxhost/codecs/tiff_messages.h
// libtiff's errors for one open file collected here instead of printed: the options
// a TIFF is opened with, and what the library said.
#ifndef POSTER_FXHOST_TIFF_MESSAGES_H
#define POSTER_FXHOST_TIFF_MESSAGES_H

#include <string>

#include <tiffio.h>

class TiffMessages {
 public:
  TiffMessages();  // fails with a message when out of memory
  ~TiffMessages();
  TiffMessages(const TiffMessages&) = delete;
  TiffMessages& operator=(const TiffMessages&) = delete;

  TIFFOpenOptions* Options() const { return options_; }
  // The first error since the last Clear, in words ("" when none).
  const std::wstring& Error() const { return error_; }
  void Clear() { error_.clear(); }

 private:
  static int OnError(TIFF*, void* user, const char* module, const char* format, va_list args);
  static int OnWarning(TIFF*, void*, const char*, const char*, va_list);

  TIFFOpenOptions* options_;
  std::wstring error_;
};

#endif
