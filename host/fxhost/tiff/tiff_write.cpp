// host/fxhost/tiff/tiff_write.cpp
// TIFF through libtiff into the output's sink, one directory per page, each written as
// it comes: 8-bit grey, RGB or CMYK, alpha as an unassociated extra sample. A TIFF
// input's compression (and predictor) is kept where libtiff can write it, otherwise the
// pixels are stored uncompressed. Profile, resolution, orientation, XMP (XMLPacket,
// 700), IPTC (33723, as UNDEFINED bytes, which libtiff and exiftool both read) and
// description are tags, each page its own; an Exif IFD is written after libtiff has
// finished the file, and its directory entry pointed at it. All pages' metadata
// together stays within the metadata bound (metadata_bound.h); what exceeds it is left
// out with a warning.
#include <algorithm>
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "host/fxhost/codecbase/bounded_metadata.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/tiff/tiff_messages.h"
#include "host/fxhost/tiff/tiff_write.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/exif_ifd.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/pixel_rows.h"

bool TiffWritesCompression(int compression) {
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

namespace {

ByteSink& SinkOf(thandle_t handle) { return *static_cast<ByteSink*>(handle); }

tmsize_t OnRead(thandle_t handle, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(SinkOf(handle).Read(data, static_cast<size_t>(size)));
}

tmsize_t OnWrite(thandle_t handle, void* data, tmsize_t size) {
  return SinkOf(handle).Write(data, static_cast<size_t>(size)) ? size : static_cast<tmsize_t>(-1);
}

toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
  ByteSink& sink = SinkOf(handle);
  uint64_t to = offset;
  if (whence == SEEK_CUR) to = sink.Tell() + offset;
  if (whence == SEEK_END) to = sink.Size() + offset;
  return sink.Seek(to) ? to : static_cast<toff_t>(-1);
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return SinkOf(handle).Size(); }
int OnMap(thandle_t, void**, toff_t*) { return 0; }
void OnUnmap(thandle_t, void*, toff_t) {}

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
    bool ok = TIFFFlush(tiff_) == 1;
    TIFFCleanup(tiff_);
    tiff_ = nullptr;
    return ok;
  }

 private:
  TIFF* tiff_;
};

struct PageWriter {
  const std::wstring& path;
  ByteSink& sink;
  TIFF* tiff;
  TiffMessages* messages;

  [[noreturn]] void Failed(const wchar_t* step) const {
    if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
    Fail(L"cannot write " + path + L": " + step + L" failed (" +
         (messages->Error().empty() ? std::wstring(L"libtiff gave no reason") : messages->Error()) +
         L")");
  }

  // The page's tags, before its rows.
  void Begin(const Image& image, const ImageMetadata& m, int page, int pages, bool strip) {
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
    int compression = TiffWritesCompression(image.tiff.compression) ? image.tiff.compression : COMPRESSION_NONE;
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
      if (!m.xmp.empty())
        TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(m.xmp.size()), m.xmp.data());
      if (!m.iptc.empty())
        TIFFSetField(t, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(m.iptc.size()), m.iptc.data());
      if (!ExifIfdOfBlock(m.exif).empty()) TIFFSetField(t, TIFFTAG_EXIFIFD, static_cast<uint64_t>(0));
      for (const ImageText& text : m.texts)
        if (text.keyword == "Description") {
          TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, text.text.c_str());
          break;
        }
    }

  }

  // Rows first to first + count - 1 of colour (stride bytes apart) and alpha (width
  // bytes a row, or null), through a copy: libtiff's predictor changes the row it is
  // given.
  void Rows(const Image& image, const uint8_t* colour, size_t stride, const uint8_t* alpha,
            int first, int count) {
    const int channels = ChannelCount(image.kind);
    const int samples = channels + (alpha ? 1 : 0);
    const size_t width = static_cast<size_t>(image.width);
    row.resize(width * samples);
    const size_t colourRow = width * channels;
    for (int y = 0; y < count; ++y) {
      const uint8_t* c = colour + static_cast<size_t>(y) * stride;
      if (alpha)
        JoinAlphaRow(c, alpha + static_cast<size_t>(y) * width, channels, width, row.data());
      else
        memcpy(row.data(), c, colourRow);
      if (image.kind == ImageKind::Rgb) {
        // BGR to the file's RGB, within pixels of samples bytes.
        for (size_t x = 0; x < width; ++x) {
          uint8_t* p = row.data() + x * samples;
          uint8_t b = p[0];
          p[0] = p[2];
          p[2] = b;
        }
      }
      if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(first + y), 0) != 1)
        Failed(L"writing the pixels");
    }
  }

  void End() {
    if (!TIFFWriteDirectory(tiff)) Failed(L"writing the directory");
  }

  void Write(const Image& image, const ImageMetadata& m, int page, int pages, bool strip) {
    Begin(image, m, page, pages, strip);
    const size_t colourRow = static_cast<size_t>(image.width) * ChannelCount(image.kind);
    Rows(image, image.colour.data(), colourRow, image.alpha.empty() ? nullptr : image.alpha.data(),
         0, image.height);
    End();
  }

  std::vector<uint8_t> row;
};

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Appends each page's Exif IFD and points the page's Exif entry at it; false when the
// sink fails or the file is not as libtiff writes it (little-endian, classic).
bool AppendExif(ByteSink& sink, const std::vector<std::vector<ExifEntry>>& pages) {
  uint8_t header[8];
  if (!sink.Seek(0) || sink.Read(header, 8) != 8 || header[0] != 'I') return false;
  uint32_t directory = Le32(header + 4);
  for (const std::vector<ExifEntry>& entries : pages) {
    if (directory == 0) return false;
    uint8_t two[2];
    if (!sink.Seek(directory) || sink.Read(two, 2) != 2) return false;
    uint32_t count = two[0] | two[1] << 8;
    std::vector<uint8_t> table(count * 12 + 4);
    if (sink.Read(table.data(), table.size()) != table.size()) return false;
    if (!entries.empty()) {
      uint32_t entry = 0;
      for (uint32_t i = 0; i < count && !entry; ++i)
        if ((table[i * 12] | table[i * 12 + 1] << 8) == TIFFTAG_EXIFIFD) entry = directory + 2 + i * 12;
      if (!entry) return false;
      uint64_t end = sink.Size();
      uint8_t pad = 0;
      if (end % 2 && !(sink.Seek(end) && sink.Write(&pad, 1))) return false;
      uint32_t at = static_cast<uint32_t>(end + end % 2);
      std::vector<uint8_t> ifd = IfdBytes(entries, at);
      uint8_t pointer[4] = {static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8),
                            static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(at >> 24)};
      if (!sink.Seek(at) || !sink.Write(ifd.data(), ifd.size()) || !sink.Seek(entry + 8) ||
          !sink.Write(pointer, 4))
        return false;
    }
    directory = Le32(&table[count * 12]);
  }
  return true;
}

// A single-page TIFF written a band at a time: the tags go out when it is made, the
// directory and the Exif IFD when it is finished.
class TiffRows : public RowWriter {
 public:
  TiffRows(ByteSink& sink, const std::wstring& path, const Image& header, bool strip)
      : path_(path), sink_(sink), out_(sink, &messages_), header_(HeaderOf(header)),
        strip_(strip), writer_{path_, sink, out_.Get(), &messages_, {}} {
    if (!out_.Get()) {
      if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
      Fail(L"cannot write " + path + L": libtiff cannot start the file (" + messages_.Error() +
           L")");
    }
    if (!strip) kept_ = BoundedMetadata(path, {&header.metadata}, ExifLayout::Ifd);
    const ImageMetadata none;
    writer_.Begin(header_, strip ? none : kept_[0], 0, 1, strip);
  }

  void Write(const uint8_t* rows, size_t stride, int count) override {
    writer_.Rows(header_, rows, stride, nullptr, next_, count);
    next_ += count;
  }

  void Finish() override {
    writer_.End();
    if (!out_.Close()) writer_.Failed(L"finishing the file");
    if (!strip_ && !AppendExif(sink_, {ExifIfdOfBlock(kept_[0].exif)}) && !sink_.Failed())
      Fail(L"cannot write " + path_ + L": the Exif data cannot be placed in the file");
    if (sink_.Failed()) Fail(L"cannot write the output " + path_ + L": " + sink_.FailureText());
  }

 private:
  // The header without pixels or metadata: what the rows need to know.
  static Image HeaderOf(const Image& image) {
    Image header;
    header.width = image.width;
    header.height = image.height;
    header.kind = image.kind;
    header.tiff = image.tiff;
    return header;
  }

  std::wstring path_;
  ByteSink& sink_;
  TiffMessages messages_;
  TiffOut out_;
  Image header_;
  bool strip_;
  std::vector<ImageMetadata> kept_;
  PageWriter writer_;
  int next_ = 0;
};

}  // namespace

struct TiffPagesOut::State {
  State(ByteSink& sink, const std::wstring& path) : out(sink, &messages), writer{path, sink, nullptr, &messages, {}} {}
  TiffMessages messages;
  TiffOut out;
  PageWriter writer;
  std::vector<std::vector<ExifEntry>> exif;  // of each page written
  // One budget for the whole file, set by the first page's input; the pieces left out.
  MetadataBudget budget;
  ImageMetadata boundOf;
  std::vector<std::wstring> dropped;
};

TiffPagesOut::TiffPagesOut(ByteSink& sink, const std::wstring& path, int pages, bool strip)
    : sink_(sink), path_(path), pages_(pages), strip_(strip), state_(new State(sink, path)) {
  if (!state_->out.Get()) {
    if (sink.Failed()) Fail(L"cannot write the output " + path + L": " + sink.FailureText());
    Fail(L"cannot write " + path + L": libtiff cannot start the file (" + state_->messages.Error() +
         L")");
  }
  state_->writer.tiff = state_->out.Get();
}

TiffPagesOut::~TiffPagesOut() = default;

void TiffPagesOut::Write(const Image& page) {
  ImageMetadata kept;
  if (!strip_) {
    if (written_ == 0) {
      state_->budget = MetadataBudgetFor(page.metadata);
      state_->boundOf.sourceBytes = page.metadata.sourceBytes;
    }
    kept = page.metadata;
    FitMetadata(&kept, &state_->budget, ExifLayout::Ifd, &state_->dropped);
  }
  state_->writer.Write(page, kept, written_++, pages_, strip_);
  if (!strip_) state_->exif.push_back(ExifIfdOfBlock(kept.exif));
}

void TiffPagesOut::Finish() {
  // Each piece left out named once, however many pages repeat it.
  std::vector<std::wstring>& dropped = state_->dropped;
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (const std::wstring& piece : dropped) WarnAbout(path_, MetadataBoundNote(piece, state_->boundOf));
  if (!state_->out.Close()) state_->writer.Failed(L"finishing the file");
  if (!strip_ && !AppendExif(sink_, state_->exif) && !sink_.Failed())
    Fail(L"cannot write " + path_ + L": the Exif data cannot be placed in the file");
  if (sink_.Failed()) Fail(L"cannot write the output " + path_ + L": " + sink_.FailureText());
}

void WriteTiff(ByteSink& sink, const std::wstring& path, const Image& image, bool strip) {
  TiffPagesOut out(sink, path, static_cast<int>(1 + image.pages.size()), strip);
  out.Write(image);
  for (const Image& page : image.pages) out.Write(page);
  out.Finish();
}

std::unique_ptr<RowWriter> StartTiffRows(ByteSink& sink, const std::wstring& path,
                                         const Image& header, bool strip) {
  return std::unique_ptr<RowWriter>(new TiffRows(sink, path, header, strip));
}
