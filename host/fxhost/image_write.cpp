// host/fxhost/image_write.cpp
#include "host/fxhost/image_write.h"

// Runs the output check before any byte is written, then picks the encoder by image kind.
void WriteImage(ByteSink& sink, const std::wstring& path, OutputType type, const Image& image) {
  CheckOutputCanHold(type, image, path);
  if (image.kind == ImageKind::Cmyk)
    WriteCmykTiff(sink, path, image);
  else
    WriteImageWic(sink, path, type, image);
}
