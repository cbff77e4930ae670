// host/fxhost/syscodecs/image_read.cpp
#include "host/fxhost/syscodecs/image_read.h"

#include <windows.h>

#include "host/fxhost/codecs/bmp_read.h"
#include "host/fxhost/codecs/file_type.h"
#include "host/fxhost/codecs/gif_read.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/codecs/jpeg_read.h"
#include "host/fxhost/codecs/png_read.h"
#include "host/fxhost/codecs/pnm_read.h"
#include "host/fxhost/tiff/tiff_read.h"
#include "host/fxhost/codecs/webp_read.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/syscodecs/wic_read.h"

// Chooses a reader by the file's first bytes, so a wrong extension does no harm. The path is
// checked first, to give a missing file, a folder and an empty file their own messages; then the
// 12 bytes go through the type test, the BMP test and, last, the system's decoder, which gets
// whatever nothing else claimed.
Image ReadImage(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail(L"input file not found: " + path);
  // Must follow the test above: INVALID_FILE_ATTRIBUTES has all bits set, so a missing file would
  // otherwise be reported as a folder.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(L"input is a folder, not an image: " + path);
  std::string start = FileStart(path, 12);
  if (start.empty()) Fail(L"cannot read " + path + L": the file is empty");
  switch (FileTypeOf(start)) {
    case FileType::Png: return ReadPng(path);
    case FileType::Jpeg: return ReadJpeg(path);
    case FileType::Tiff: return ReadTiff(path);
    case FileType::Pnm: return ReadPnm(path);
    case FileType::Webp: return ReadWebp(path);
    case FileType::Gif: return ReadGif(path);
    case FileType::Other: break;
  }
  if (IsBmpStart(start)) return ReadBmp(path);
  return ReadWithWic(path);
}
