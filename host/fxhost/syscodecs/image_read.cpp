// host/fxhost/syscodecs/image_read.cpp
// Picks the reader by the file's first bytes, not its name.
#include "host/fxhost/syscodecs/image_read.h"

#include <windows.h>

#include "host/fxhost/codecs/input_file.h"
#include "host/fxhost/codecs/jpeg_read.h"
#include "host/fxhost/codecs/png_read.h"
#include "host/fxhost/codecs/tiff_read.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/syscodecs/wic_read.h"

Image ReadImage(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail(L"input file not found: " + path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(L"input is a folder, not an image: " + path);
  std::string start = FileStart(path, 8);
  if (start.empty()) Fail(L"cannot read " + path + L": the file is empty");
  if (start.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) return ReadPng(path);
  if (start.size() >= 3 && start.compare(0, 3, "\xFF\xD8\xFF", 3) == 0) return ReadJpeg(path);
  if (start.size() >= 4 && (start.compare(0, 4, "II*\0", 4) == 0 ||
                            start.compare(0, 4, "MM\0*", 4) == 0 ||
                            start.compare(0, 4, "II+\0", 4) == 0 ||
                            start.compare(0, 4, "MM\0+", 4) == 0))
    return ReadTiff(path);
  return ReadWithWic(path);
}
