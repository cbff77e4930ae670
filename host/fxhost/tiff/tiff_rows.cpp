// host/fxhost/tiff/tiff_rows.cpp
#include "host/fxhost/tiff/tiff_rows.h"

#include <utility>

#include <tiffio.h>

#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/tiff/tiff_messages.h"
#include "host/fxhost/tiff/tiff_metadata.h"
#include "host/fxhost/tiff/tiff_write.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// Hands out the rows strictly top to bottom. It owns both the open handle and the messages object
// that libtiff reports to, and next_ carries the position from one Read to the next.
class TiffRows : public RowReader {
 public:
  TiffRows(const std::wstring& path, TIFF* tiff, std::unique_ptr<TiffMessages> messages,
           const Image& header)
      : path_(path), tiff_(tiff), messages_(std::move(messages)), height_(header.height),
        swap_(header.kind == ImageKind::Rgb), width_(static_cast<size_t>(header.width)) {}
  // The body runs before the members are destroyed, so messages_ is still there for anything
  // libtiff reports while closing.
  ~TiffRows() override { TIFFClose(tiff_); }
  TiffRows(const TiffRows&) = delete;
  TiffRows& operator=(const TiffRows&) = delete;

  void Read(uint8_t* rows, size_t stride, int count) override {
    // next_ moves with i but is not reset between calls: after a first band of 64 rows, the second
    // call starts at file row 64 and writes it at the start of its own buffer.
    for (int i = 0; i < count; ++i, ++next_) {
      uint8_t* row = rows + static_cast<size_t>(i) * stride;
      // A codec's notice of damaged data during the read is damage, as in ReadTiff.
      if (next_ >= height_ || TIFFReadScanline(tiff_, row, static_cast<uint32_t>(next_), 0) < 0 ||
          !messages_->Problem().empty()) {
        std::wstring why = messages_->Problem().empty() ? L"the data cannot be decoded"
                                                        : messages_->Problem();
        // Rows are counted from 0 here and from 1 in the message, so a failure on the very first
        // row reads "row 1".
        Fail(L"cannot read " + path_ + L": damaged TIFF data at row " +
             std::to_wstring(next_ + 1) + L" of " + std::to_wstring(height_) + L" (" + why +
             L")");
      }
      // The file stores RGB and the host BGR, so the swap is done in place in the caller's buffer.
      if (swap_) SwapRedBlueRow(row, width_);
    }
  }
  void Finish() override {}

 private:
  std::wstring path_;
  TIFF* tiff_;
  std::unique_ptr<TiffMessages> messages_;  // outlives the file, which reports to it
  int height_;
  bool swap_;
  size_t width_;
  int next_ = 0;
};

// The kind of a plain page, or false when the page is not one.
bool PlainKind(TIFF* tiff, ImageKind* kind) {
  uint16_t bits = 0, samples = 0, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
  uint16_t photometric = 0, compression = COMPRESSION_NONE, inkSet = INKSET_CMYK;
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  // Photometric has to be present in the file, and a tiled page is refused because scanline
  // reading works on strips only.
  if (TIFFIsTiled(tiff) || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
      TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1)
    return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
  if (bits != 8 || format != SAMPLEFORMAT_UINT || planar != PLANARCONFIG_CONTIG ||
      !TiffWritesCompression(compression))
    return false;
  // The sample count must match the photometric exactly: RGB with 4 samples is refused even
  // without an extra samples tag. *kind is set only when the answer is true.
  if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1) *kind = ImageKind::Grey;
  else if (photometric == PHOTOMETRIC_RGB && samples == 3) *kind = ImageKind::Rgb;
  else if (photometric == PHOTOMETRIC_SEPARATED && samples == 4 && inkSet == INKSET_CMYK)
    *kind = ImageKind::Cmyk;
  else
    return false;
  return true;
}

}  // namespace

std::unique_ptr<RowReader> OpenTiffRows(const std::wstring& path, Image* header) {
  std::unique_ptr<TiffMessages> messages(new TiffMessages);
  // Read, not mapped ("m"): the pages of a mapped file count as memory once touched.
#ifdef _WIN32
  TIFF* tiff = TIFFOpenWExt(path.c_str(), "rm", messages->Options());
#else
  TIFF* tiff = TIFFOpenExt(NarrowPath(path).c_str(), "rm", messages->Options());
#endif
  ImageKind kind = ImageKind::Rgb;
  // A damaged file, or one of several pages, is ReadTiff's to report and read.
  if (!tiff || TIFFNumberOfDirectories(tiff) != 1 || !messages->Error().empty() ||
      !PlainKind(tiff, &kind)) {
    if (tiff) TIFFClose(tiff);
    return nullptr;
  }
  // Until a TiffRows owns the handle, a failure in here has to close it before passing on.
  try {
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Checked while the sizes are still unsigned, before they are narrowed to int.
    CheckImageSize(path, width, height, ChannelCount(kind));
    header->kind = kind;
    header->width = static_cast<int>(width);
    header->height = static_cast<int>(height);
    KeepMetadata(tiff, path, header);
    // Read takes any pending problem as damage, so a notice left from the header would fail the
    // first row.
    messages->Clear();  // notices about the header are not the pixels'
  } catch (...) {
    TIFFClose(tiff);
    throw;
  }
  // Moving the pointer leaves the messages object at the address libtiff was given. The header
  // must be filled by now, since the constructor copies its size and kind.
  return std::unique_ptr<RowReader>(new TiffRows(path, tiff, std::move(messages), *header));
}
