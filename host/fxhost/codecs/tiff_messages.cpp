// host/fxhost/codecs/tiff_messages.cpp
#include "host/fxhost/codecs/tiff_messages.h"

#include <cstdarg>
#include <cstdio>

#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

// Hooks two handlers into libtiff's open options, with this object's address as their user data,
// so the object must outlive each TIFF opened with them. Errors are formatted into one string and
// warnings are dropped.
TiffMessages::TiffMessages() : options_(TIFFOpenOptionsAlloc()) {
  if (!options_) Fail(L"out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options_, OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, OnWarning, this);
}

TiffMessages::~TiffMessages() { TIFFOpenOptionsFree(options_); }

int TiffMessages::OnError(TIFF*, void* user, const char* module, const char* format,
                          va_list args) {
  TiffMessages* self = static_cast<TiffMessages*>(user);
  // Later errors are ignored until Clear, so the text names where the trouble began.
  if (self->error_.empty()) {
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    self->error_ = Widen(text);
    if (module && *module) self->error_ = Widen(module) + L": " + self->error_;
  }
  // Nonzero tells libtiff the message is dealt with, which keeps its global handler from printing
  // it.
  return 1;
}

int TiffMessages::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  // Unknown tags and other oddities that do not touch the pixels.
  return 1;
}
