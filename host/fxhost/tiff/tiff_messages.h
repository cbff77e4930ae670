// host/fxhost/tiff/tiff_messages.h
// libtiff's errors and warnings for one open file collected here instead of printed:
// the options a TIFF is opened with, and what the library said.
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
  // The first warning since the last Clear that may mean lost pixels ("" when none):
  // a codec's notice of damaged data (a fax line of the wrong length, a corrupt JPEG
  // segment...). Notices that leave the pixels whole (unknown tags, old-style codes
  // that still decode, deprecated compression) are not kept.
  const std::wstring& Warning() const { return warning_; }
  // What went wrong since the last Clear: the error, else the warning ("" when none).
  const std::wstring& Problem() const { return error_.empty() ? warning_ : error_; }
  void Clear() {
    error_.clear();
    warning_.clear();
  }

 private:
  static int OnError(TIFF*, void* user, const char* module, const char* format, va_list args);
  static int OnWarning(TIFF*, void* user, const char* module, const char* format, va_list args);

  TIFFOpenOptions* options_;
  std::wstring error_;
  std::wstring warning_;
};

#endif
