// host/fxhost/tiff/tiff_messages.cpp
#include "host/fxhost/tiff/tiff_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

std::wstring MessageText(const char* module, const char* format, va_list args) {
  char text[512];
  vsnprintf(text, sizeof text, format, args);
  std::wstring message = Widen(text);
  if (module && *module) message = Widen(module) + L": " + message;
  return message;
}

// Warnings that leave every pixel as the file means it, matched by the start of their
// text: directory oddities, and codec notices about how the data was written.
bool Harmless(const char* format) {
  static const char* const kHarmless[] = {
      "Old-style LZW codes",             // LZW of old writers, still decoded right
      "LZWDecode: Strip",                // no end code; rows missing are an error too
      "Deprecated and troublesome old-style JPEG",
      "Auto-corrected former TIFF subsampling",
      "Subsampling",                     // JPEG's own sampling used instead of the tag's
      "Improper JPEG strip/tile size",
      "JPEG strip size exceeds expected dimensions",
      "The JPEG strip/tile is encoded with progressive mode",
      "Raster width",
      "Assuming 8-bit colormap",
  };
  if (!format) return true;
  for (const char* prefix : kHarmless)
    if (strncmp(format, prefix, strlen(prefix)) == 0) return true;
  return false;
}

}  // namespace

TiffMessages::TiffMessages() : options_(TIFFOpenOptionsAlloc()) {
  if (!options_) Fail(L"out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options_, OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, OnWarning, this);
}

TiffMessages::~TiffMessages() { TIFFOpenOptionsFree(options_); }

int TiffMessages::OnError(TIFF*, void* user, const char* module, const char* format,
                          va_list args) {
  TiffMessages* self = static_cast<TiffMessages*>(user);
  if (self->error_.empty()) self->error_ = MessageText(module, format, args);
  return 1;
}

int TiffMessages::OnWarning(TIFF*, void* user, const char* module, const char* format,
                            va_list args) {
  TiffMessages* self = static_cast<TiffMessages*>(user);
  if (self->warning_.empty() && !Harmless(format))
    self->warning_ = MessageText(module, format, args);
  return 1;
}
