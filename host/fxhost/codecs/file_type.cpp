// host/fxhost/codecs/file_type.cpp
#include "host/fxhost/codecs/file_type.h"

#include "host/fxhost/codecs/gif_read.h"
#include "host/fxhost/codecs/pnm_read.h"
#include "host/fxhost/codecs/webp_read.h"

// Tells a file's type from its leading bytes, the first match deciding. compare stops at the end
// of start, so a short or empty one matches no signature here.
FileType FileTypeOf(const std::string& start) {
  if (start.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) return FileType::Png;
  if (start.size() >= 3 && start.compare(0, 3, "\xFF\xD8\xFF", 3) == 0) return FileType::Jpeg;
  // The explicit length 4 makes the zero bytes count; as a plain C string "MM\0*" would end after
  // MM.
  if (start.size() >= 4 && (start.compare(0, 4, "II*\0", 4) == 0 ||
                            start.compare(0, 4, "MM\0*", 4) == 0 ||
                            start.compare(0, 4, "II+\0", 4) == 0 ||
                            start.compare(0, 4, "MM\0+", 4) == 0))
    return FileType::Tiff;
  if (IsPnmStart(start)) return FileType::Pnm;
  if (IsWebpStart(start)) return FileType::Webp;
  if (IsGifStart(start)) return FileType::Gif;
  return FileType::Other;
}
