// host/fxhost/tiff_write.cpp
// TIFF through libtiff into the output's sink, one directory per page: 8-bit grey,
// RGB or CMYK, alpha as an unassociated extra sample. A TIFF input's compression (and
// predictor) is kept where libtiff can write it, otherwise the pixels are stored
// uncompressed. Profile, resolution, orientation and description are tags.
#include <cstring>

#include <tiffio.h>

#include "host/fxhost/error.h"
#include "host/fxhost/image_write.h"
#include "host/fxhost/pixel_rows.h"
#include "host/fxhost/tiff_messages.h"

namespace {

// Writes the first image and then each of its further pages through one libtiff handle, whose
// callbacks all end in the same ByteSink. Each page sets its tags, sends its rows and closes its
// directory, so pages stay in call order. Once the handle is flushed and freed, the sink is used
// directly: the chain of directories is walked in that same order and each reserved Exif entry is
// filled in. The sink therefore has to stay open, readable and seekable after libtiff is done with
// it.
ByteSink& SinkOf(thandle_t handle) { return *static_cast<ByteSink*>(handle); }

tmsize_t OnRead(thandle_t handle, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(SinkOf(handle).Read(data, static_cast<size_t>(size)));
}

tmsize_t OnWrite(thandle_t handle, void* data, tmsize_t size) {
  // All or nothing: a partial write is reported as -1, never as a smaller count.
  return SinkOf(handle).Write(data, static_cast<size_t>(size)) ? size : static_cast<tmsize_t>(-1);
}

// The offset is unsigned, so a step backwards arrives as a huge value and the sum wraps round to
// the right place: at position 100, an offset of -8 gives 92. SEEK_SET uses the offset unchanged.
toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
  ByteSink& sink = SinkOf(handle);
  uint64_t to = offset;
  if (whence == SEEK_CUR) to = sink.Tell() + offset;
  if (whence == SEEK_END) to = sink.Size() + offset;
  return sink.Seek(to) ? to : static_cast<toff_t>(-1);
}

// Leaves the sink open, because AppendExif still reads and writes it.
int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return SinkOf(handle).Size(); }
// Zero means no memory mapping, which makes libtiff use the read and seek callbacks.
int OnMap(thandle_t, void**, toff_t*) { return 0; }
void OnUnmap(thandle_t, void*, toff_t) {}

// Sole owner of the libtiff handle. The handle is null when libtiff could not open, and again
// after Close; the destructor frees it only if Close was not reached.
class TiffOut {
 public:
  TiffOut(ByteSink& sink, TiffMessages* messages)
      : tiff_(TIFFClientOpenExt("output", "w", &sink, OnRead, OnWrite, OnSeek, OnClose, OnSize,
                                OnMap, OnUnmap, messages->Options())) {}
  ~TiffOut() {
    if (tiff_) TIFFCleanup(tiff_);
  }
  TiffOut(const TiffOut&) = delete;
  TiffOut& operator=(const TiffOut&) = delete;
  TIFF* Get() const { return tiff_; }
  // Writes what is left and frees the handle; false when libtiff could not.
  bool Close() {
    // Flushed separately because TIFFCleanup returns nothing, so an error in the last writes would
    // go unnoticed.
    bool ok = TIFFFlush(tiff_) == 1;
    TIFFCleanup(tiff_);
    tiff_ = nullptr;
    return ok;
  }

 private:
  TIFF* tiff_;
};

// Compressions kept from the input. Others, such as JPEG or CCITT fax, become COMPRESSION_NONE in
// Write.
bool Writable(int compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
      return true;
    default:
      return false;
  }
}

struct PageWriter {
  const std::wstring& path;
  ByteSink& sink;
  TIFF* tiff;
  TiffMessages* messages;

  [[noreturn]] void Failed(const wchar_t* step) const {
    // The sink is asked first: when it has failed, libtiff's own message is only a consequence.
    if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
    Fail(L"cannot write " + path + L": " + step + L" failed (" +
         (messages->Error().empty() ? std::wstring(L"libtiff gave no reason") : messages->Error()) +
         L")");
  }

  void Write(const Image& image, int page, int pages, bool strip) {
    TIFF* t = tiff;
    const int channels = ChannelCount(image.kind);
    const bool alpha = !image.alpha.empty();
    const int samples = channels + (alpha ? 1 : 0);
    const uint32_t width = static_cast<uint32_t>(image.width);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 image.kind == ImageKind::Grey ? PHOTOMETRIC_MINISBLACK
                 : image.kind == ImageKind::Rgb ? PHOTOMETRIC_RGB
                                                : PHOTOMETRIC_SEPARATED);
    if (image.kind == ImageKind::Cmyk) TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    if (alpha) {
      uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    int compression = Writable(image.tiff.compression) ? image.tiff.compression : COMPRESSION_NONE;
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if ((compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
         compression == COMPRESSION_DEFLATE) &&
        image.tiff.predictor == PREDICTOR_HORIZONTAL)
      TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Strips of about 256 KiB: few large writes, and small enough to read back in parts.
    uint32_t rowsPerStrip = static_cast<uint32_t>((1u << 18) / (static_cast<size_t>(width) * samples));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : 1u);
    if (pages > 1) {
      TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pages));
    }
    if (!strip) {
      const ImageMetadata& m = image.metadata;
      if (!m.icc.empty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(m.icc.size()), m.icc.data());
      if (m.hasResolution) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(m.xResolution));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(m.yResolution));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT,
                     m.unit == ResolutionUnit::Inch ? RESUNIT_INCH
                     : m.unit == ResolutionUnit::Centimetre ? RESUNIT_CENTIMETER : RESUNIT_NONE);
      }
      if (m.orientation >= 1 && m.orientation <= 8) TIFFSetField(t, TIFFTAG_ORIENTATION, m.orientation);
      for (const ImageText& text : m.texts)
        if (text.keyword == "Description") {
          TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, text.text.c_str());
          break;
        }
    }

    // Rows go through a copy: libtiff's predictor changes the row it is given.
    std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
    const size_t colourRow = static_cast<size_t>(width) * channels;
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* colour = image.colour.data() + y * colourRow;
      if (alpha)
        JoinAlphaRow(colour, image.alpha.data() + static_cast<size_t>(y) * width, channels, width,
                     row.data());
      else
        memcpy(row.data(), colour, colourRow);
      if (image.kind == ImageKind::Rgb) {
        // BGR to the file's RGB, within pixels of samples bytes.
        for (size_t x = 0; x < width; ++x) {
          uint8_t* p = row.data() + x * samples;
          uint8_t b = p[0];
          p[0] = p[2];
          p[2] = b;
        }
      }
      if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) != 1)
        Failed(L"writing the pixels");
    }
    if (!TIFFWriteDirectory(t)) Failed(L"writing the directory");
  }
};

}  // namespace

void WriteTiff(ByteSink& sink, const std::wstring& path, const Image& image, bool strip) {
  TiffMessages messages;
  TiffOut out(sink, &messages);
  if (!out.Get()) {
    if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
    Fail(L"cannot write " + path + L": libtiff cannot start the file (" + messages.Error() + L")");
  }
  PageWriter writer{path, sink, out.Get(), &messages};
  int pages = 1 + static_cast<int>(image.pages.size());
  writer.Write(image, 0, pages, strip);
  for (size_t i = 0; i < image.pages.size(); ++i)
    writer.Write(image.pages[i], static_cast<int>(i + 1), pages, strip);
  if (!out.Close()) writer.Failed(L"finishing the file");
  if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}
