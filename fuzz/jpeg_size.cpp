// fuzz/jpeg_size.cpp
#include "fuzz/jpeg_size.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Reads just the JPEG header and compares the declared pixel count with a limit: 2048 x 2048 is
// exactly 4194304 and passes, 2049 x 2048 does not.
const uint64_t kMostPixels = 1 << 22;

struct Errors {
  // Must stay first, because OnError casts libjpeg's error pointer back to Errors.
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

}  // namespace

bool JpegTooLargeToFuzz(const uint8_t* data, size_t size) {
  jpeg_decompress_struct cinfo;
  Errors errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  jpeg_create_decompress(&cinfo);
  bool large = false;
  if (setjmp(errors.jump) == 0) {
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
      large = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height > kMostPixels;
  }
  // Also reached after an error's jump, with large still false.
  jpeg_destroy_decompress(&cinfo);
  return large;
}
