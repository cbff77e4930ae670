// host/fxhost/codecs/image_write.cpp
#include "host/fxhost/codecs/image_write.h"


#include "host/fxhost/codecs/bmp_write.h"
#include "host/fxhost/codecs/gif_write.h"
#include "host/fxhost/codecs/jpeg_write.h"
#include "host/fxhost/codecs/png_write.h"
#include "host/fxhost/codecs/pnm_write.h"
#include "host/fxhost/tiff/tiff_write.h"
#include "host/fxhost/codecs/webp_write.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/animation.h"

// Sends an image to the encoder for its output type once CheckOutputCanHold has passed it, and
// turns an error left in the sink into a failure naming the output. Rows that arrive in bands
// reach the same switch: they are gathered into one image, and Finish hands it to WriteImage, so
// the sink gets nothing before then. For JPEG, a positive requested quality wins over the input's
// estimate, and 90 stands in when neither is positive.
int JpegQualityFor(const Image& image, int asked) {
  if (asked > 0) return asked;
  if (image.jpeg.quality > 0) return image.jpeg.quality;
  return 90;
}

void WriteImage(ByteSink& sink, const std::wstring& path, OutputType type, const Image& image,
                const WriteSettings& settings) {
  CheckOutputCanHold(type, image, path);
  const ImageMetadata none;
  // Both operands are const lvalues, so this binds without copying; none is a named local to keep
  // the reference valid until the encoder returns.
  const ImageMetadata& metadata = settings.strip ? none : image.metadata;
  switch (type) {
    case OutputType::Png: WritePng(sink, path, image, metadata); break;
    case OutputType::Jpeg:
      WriteJpeg(sink, path, image, metadata, JpegQualityFor(image, settings.quality));
      break;
    case OutputType::Tiff:
      if (IsAnimation(image)) {
        // A page a frame, each the canvas as it shows, composed and written in turn: the
        // canvas may be far larger than the frames, so only one is held.
        TiffPagesOut out(sink, path, static_cast<int>(PageCount(image)), settings.strip);
        FrameComposer composer(image);
        out.Write(composer.Draw(image));
        // The image itself is the first frame and pages holds the later ones, so two entries in
        // pages give three TIFF pages, all drawn in order through one composer.
        for (const Image& frame : image.pages) out.Write(composer.Draw(frame));
        out.Finish();
      } else {
        WriteTiff(sink, path, image, settings.strip);
      }
      break;
    case OutputType::Bmp: WriteBmp(sink, path, image, metadata); break;
    case OutputType::Pgm:
    case OutputType::Ppm:
    case OutputType::Pnm: WritePnm(sink, path, image, false); break;
    case OutputType::Pam: WritePnm(sink, path, image, true); break;
    case OutputType::Webp:
      // An unset quality becomes 90 here even for a JPEG input: with an estimate of 75, a JPEG
      // output gets 75 but WebP gets 90.
      if (IsAnimation(image))
        WriteWebpAnimation(sink, path, image, metadata, settings.lossless,
                           settings.quality > 0 ? settings.quality : 90);
      else
        WriteWebp(sink, path, image, metadata, settings.lossless,
                  settings.quality > 0 ? settings.quality : 90);
      break;
    case OutputType::Gif: WriteGif(sink, path, image, metadata); break;
  }
  if (sink.Failed())
    Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}

namespace {

// Keeps a reference to the sink, which must outlive it, but its own copies of the path and
// settings.
class WholeImageRows : public RowWriter {
 public:
  WholeImageRows(ByteSink& sink, const std::wstring& path, OutputType type, const Image& header,
                 const WriteSettings& settings)
      : sink_(sink), path_(path), type_(type), settings_(settings) {
    image_.width = header.width;
    image_.height = header.height;
    image_.kind = header.kind;
    image_.metadata = header.metadata;
    image_.jpeg = header.jpeg;
    image_.tiff = header.tiff;
    rowBytes_ = static_cast<size_t>(header.width) * ChannelCount(header.kind);
    // Reserved, not filled: each byte is first touched when its row comes.
    image_.colour.reserve(rowBytes_ * static_cast<size_t>(header.height));
  }

  void Write(const uint8_t* rows, size_t stride, int count) override {
    for (int y = 0; y < count; ++y) {
      // Only rowBytes_ of each stride are kept, so the gathered rows are packed: five RGB pixels
      // at stride 16 copy 15 bytes and skip one.
      const uint8_t* row = rows + static_cast<size_t>(y) * stride;
      image_.colour.insert(image_.colour.end(), row, row + rowBytes_);
    }
  }
  void Finish() override { WriteImage(sink_, path_, type_, image_, settings_); }

 private:
  ByteSink& sink_;
  std::wstring path_;
  OutputType type_;
  WriteSettings settings_;
  Image image_;
  size_t rowBytes_ = 0;
};

}  // namespace

std::unique_ptr<RowWriter> StartWholeImageRows(ByteSink& sink, const std::wstring& path,
                                               OutputType type, const Image& header,
                                               const WriteSettings& settings) {
  return std::unique_ptr<RowWriter>(new WholeImageRows(sink, path, type, header, settings));
}
