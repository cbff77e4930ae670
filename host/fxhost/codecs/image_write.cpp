// host/fxhost/codecs/image_write.cpp
#include "host/fxhost/codecs/image_write.h"

#include "host/fxhost/codecs/bmp_write.h"
#include "host/fxhost/codecs/jpeg_write.h"
#include "host/fxhost/codecs/png_write.h"
#include "host/fxhost/codecs/pnm_write.h"
#include "host/fxhost/codecs/tiff_write.h"
#include "host/fxhost/codecs/webp_write.h"
#include "host/fxhost/common/error.h"

int JpegQualityFor(const Image& image, int asked) {
  if (asked > 0) return asked;
  if (image.jpeg.quality > 0) return image.jpeg.quality;
  return 90;
}

void WriteImage(ByteSink& sink, const std::wstring& path, OutputType type, const Image& image,
                const WriteSettings& settings) {
  CheckOutputCanHold(type, image, path);
  const ImageMetadata none;
  const ImageMetadata& metadata = settings.strip ? none : image.metadata;
  switch (type) {
    case OutputType::Png: WritePng(sink, path, image, metadata); break;
    case OutputType::Jpeg:
      WriteJpeg(sink, path, image, metadata, JpegQualityFor(image, settings.quality));
      break;
    case OutputType::Tiff: WriteTiff(sink, path, image, settings.strip); break;
    case OutputType::Bmp: WriteBmp(sink, path, image, metadata); break;
    case OutputType::Pgm:
    case OutputType::Ppm:
    case OutputType::Pnm: WritePnm(sink, path, image, false); break;
    case OutputType::Pam: WritePnm(sink, path, image, true); break;
    case OutputType::Webp:
      WriteWebp(sink, path, image, metadata, settings.lossless, settings.quality > 0 ? settings.quality : 90);
      break;
  }
  if (sink.Failed())
    Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}
