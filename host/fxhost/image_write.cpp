// host/fxhost/image_write.cpp
#include "host/fxhost/image_write.h"

void WriteImage(const std::wstring& path, OutputType type, const Image& image) {
  CheckOutputCanHold(type, image, path);
  if (image.kind == ImageKind::Cmyk)
    WriteCmykTiff(path, image);
  else
    WriteImageWic(path, type, image);
}
