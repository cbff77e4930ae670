// host/fxhost/codecs/jpeg_write.cpp
// JPEG through libjpeg-turbo into the output's sink: grey or BGR straight from the
// image's rows, at the quality asked for, with the chroma sampling of a JPEG input
// (libjpeg's 4:2:0 otherwise); JFIF density, Exif, XMP (extended XMP when it passes
// one marker), ICC profile, IPTC and comments written as markers, within the metadata
// bound (metadata_bound.h). A piece the markers cannot hold (a profile beyond 255 APP2
// markers, an Exif block or IPTC records beyond one marker) is left out with a warning,
// never written so that it cannot be read back.
//
// libjpeg reports errors by longjmp: every libjpeg call runs inside Begin, WriteRows
// or FinishWrite, whose objects with destructors live in the caller.
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "host/fxhost/codecbase/bounded_metadata.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecs/jpeg_write.h"
#include "host/fxhost/codecs/jpeg_xmp_iptc.h"
#include "host/fxhost/codecbase/sink_writer.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

const size_t kBufferSize = 1 << 17;

struct JpegWriter {
  explicit JpegWriter(ByteSink& sink) : out(sink), buffer(kBufferSize) {}
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  jpeg_destination_mgr destination;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool created = false;
  bool sinkFailed = false;
  SinkWriter out;
  std::vector<JOCTET> buffer;
  std::vector<uint8_t> exif;
  std::vector<std::vector<uint8_t>> xmp;  // the APP1 markers of the XMP packet
  std::vector<uint8_t> iptc;              // the APP13 marker, or empty
};

JpegWriter* WriterOf(j_common_ptr cinfo) { return static_cast<JpegWriter*>(cinfo->client_data); }

void OnError(j_common_ptr cinfo) {
  JpegWriter* w = WriterOf(cinfo);
  cinfo->err->format_message(cinfo, w->message);
  longjmp(w->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

void StartDestination(j_compress_ptr cinfo) {
  JpegWriter* w = WriterOf(reinterpret_cast<j_common_ptr>(cinfo));
  cinfo->dest->next_output_byte = w->buffer.data();
  cinfo->dest->free_in_buffer = w->buffer.size();
}

void Drain(j_compress_ptr cinfo, size_t bytes) {
  JpegWriter* w = WriterOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (!w->out.Write(w->buffer.data(), bytes) || !w->out.Flush()) {
    w->sinkFailed = true;
    snprintf(w->message, sizeof w->message, "write failed");
    longjmp(w->jump, 1);
  }
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
  JpegWriter* w = WriterOf(reinterpret_cast<j_common_ptr>(cinfo));
  Drain(cinfo, w->buffer.size());
  StartDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  JpegWriter* w = WriterOf(reinterpret_cast<j_common_ptr>(cinfo));
  Drain(cinfo, w->buffer.size() - cinfo->dest->free_in_buffer);
}

const char kExif[] = "Exif\0";  // six bytes with the terminator
// A marker holds 65533 bytes; an ICC marker's own header takes 14 of them and its
// sequence number counts to 255.
const size_t kMarkerBytes = 65533;
const size_t kIccBytes = 255 * (kMarkerBytes - 14);

// The metadata as written: within the bound, and what the markers can hold.
ImageMetadata Writable(const std::wstring& path, const ImageMetadata& metadata) {
  ImageMetadata m = BoundedMetadata(path, {&metadata}, ExifLayout::Block)[0];
  if (m.icc.size() > kIccBytes) {
    WarnAbout(path, L"the ICC profile (" + std::to_wstring(m.icc.size()) +
                        L" bytes) left out: JPEG holds at most " + std::to_wstring(kIccBytes));
    m.icc.clear();
  }
  if (m.exif.size() > kMarkerBytes - 6) {
    WarnAbout(path, L"the Exif data (" + std::to_wstring(m.exif.size()) +
                        L" bytes) left out: more than one JPEG marker holds");
    m.exif.clear();
  }
  if (m.iptc.size() > kJpegIptcBytes) {
    WarnAbout(path, L"the IPTC data (" + std::to_wstring(m.iptc.size()) +
                        L" bytes) left out: more than one JPEG marker holds");
    m.iptc.clear();
  }
  std::vector<ImageText> texts;
  for (ImageText& t : m.texts) {
    if (t.keyword == "Comment" && t.text.size() > kMarkerBytes)
      WarnAbout(path, L"a comment (" + std::to_wstring(t.text.size()) +
                          L" bytes) left out: more than one JPEG marker holds");
    else
      texts.push_back(std::move(t));
  }
  m.texts.swap(texts);
  return m;
}

// The header and the markers; false after a libjpeg error or a failed write.
bool Begin(JpegWriter* w, const Image& image, const ImageMetadata* metadata, int quality) {
  jpeg_compress_struct* cinfo = &w->cinfo;
  if (setjmp(w->jump)) return false;
  jpeg_create_compress(cinfo);
  w->created = true;
  cinfo->client_data = w;
  w->destination.init_destination = StartDestination;
  w->destination.empty_output_buffer = EmptyBuffer;
  w->destination.term_destination = TermDestination;
  cinfo->dest = &w->destination;

  cinfo->image_width = static_cast<JDIMENSION>(image.width);
  cinfo->image_height = static_cast<JDIMENSION>(image.height);
  bool grey = image.kind == ImageKind::Grey;
  cinfo->input_components = grey ? 1 : 3;
  cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  if (!grey && image.jpeg.lumaH >= 1 && image.jpeg.lumaH <= 4 && image.jpeg.lumaV >= 1 &&
      image.jpeg.lumaV <= 4) {
    cinfo->comp_info[0].h_samp_factor = image.jpeg.lumaH;
    cinfo->comp_info[0].v_samp_factor = image.jpeg.lumaV;
    for (int c = 1; c < cinfo->num_components; ++c)
      cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
  }
  const ImageMetadata& m = *metadata;
  if (m.hasResolution && m.xResolution >= 1 && m.yResolution >= 1 && m.xResolution < 65536 &&
      m.yResolution < 65536) {
    cinfo->density_unit = m.unit == ResolutionUnit::Inch ? 1 : m.unit == ResolutionUnit::Centimetre ? 2 : 0;
    cinfo->X_density = static_cast<UINT16>(std::lround(m.xResolution));
    cinfo->Y_density = static_cast<UINT16>(std::lround(m.yResolution));
  }
  jpeg_start_compress(cinfo, TRUE);

  w->exif = !m.exif.empty() ? m.exif
            : m.orientation ? ExifWithOrientation(m.orientation) : std::vector<uint8_t>();
  if (!w->exif.empty()) {
    w->exif.insert(w->exif.begin(), kExif, kExif + 6);
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, w->exif.data(), static_cast<unsigned>(w->exif.size()));
  }
  for (const std::vector<uint8_t>& marker : w->xmp)
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, marker.data(), static_cast<unsigned>(marker.size()));
  if (!m.icc.empty())
    jpeg_write_icc_profile(cinfo, m.icc.data(), static_cast<unsigned>(m.icc.size()));
  if (!w->iptc.empty())
    jpeg_write_marker(cinfo, JPEG_APP0 + 13, w->iptc.data(), static_cast<unsigned>(w->iptc.size()));
  for (const ImageText& t : m.texts)
    if (t.keyword == "Comment")
      jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(t.text.data()),
                        static_cast<unsigned>(t.text.size()));

  return true;
}

// The next count rows; false after a libjpeg error or a failed write.
bool WriteRows(JpegWriter* w, const uint8_t* rows, size_t stride, int count) {
  jpeg_compress_struct* cinfo = &w->cinfo;
  if (setjmp(w->jump)) return false;
  JSAMPROW pointers[16];
  for (int done = 0; done < count && cinfo->next_scanline < cinfo->image_height;) {
    int n = count - done < 16 ? count - done : 16;
    for (int i = 0; i < n; ++i)
      pointers[i] = const_cast<JSAMPROW>(rows + static_cast<size_t>(done + i) * stride);
    done += static_cast<int>(jpeg_write_scanlines(cinfo, pointers, static_cast<JDIMENSION>(n)));
  }
  return true;
}

bool FinishWrite(JpegWriter* w) {
  if (setjmp(w->jump)) return false;
  jpeg_finish_compress(&w->cinfo);
  return true;
}

// A JPEG file written a band at a time; the header and markers go out when it is made.
class JpegRows : public RowWriter {
 public:
  JpegRows(ByteSink& sink, const std::wstring& path, const Image& header,
           const ImageMetadata& metadata, int quality)
      : sink_(sink), path_(path), w_(sink), kept_(Writable(path, metadata)) {
    w_.cinfo.err = jpeg_std_error(&w_.errors);
    w_.errors.error_exit = OnError;
    w_.errors.emit_message = OnMessage;
    w_.xmp = JpegXmpMarkers(kept_.xmp);
    if (!kept_.iptc.empty()) w_.iptc = JpegIptcMarker(kept_.iptc);
    bool ok = false;
    try {
      ok = Begin(&w_, header, &kept_, quality);
    } catch (...) {
      if (w_.created) jpeg_destroy_compress(&w_.cinfo);
      throw;
    }
    if (!ok) Failed();
  }
  ~JpegRows() override {
    if (w_.created) jpeg_destroy_compress(&w_.cinfo);
  }
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  void Write(const uint8_t* rows, size_t stride, int count) override {
    if (!WriteRows(&w_, rows, stride, count)) Failed();
  }
  void Finish() override {
    if (!FinishWrite(&w_)) Failed();
  }

 private:
  [[noreturn]] void Failed() {
    if (w_.sinkFailed) Fail(L"cannot write the output " + path_ + L": " + sink_.FailureText());
    Fail(L"cannot write " + path_ + L": the JPEG encoder failed (" + Widen(w_.message) + L")");
  }

  ByteSink& sink_;
  std::wstring path_;
  JpegWriter w_;
  const ImageMetadata kept_;
};

}  // namespace

std::unique_ptr<RowWriter> StartJpegRows(ByteSink& sink, const std::wstring& path,
                                         const Image& header, const ImageMetadata& metadata,
                                         int quality) {
  return std::unique_ptr<RowWriter>(new JpegRows(sink, path, header, metadata, quality));
}

void WriteJpeg(ByteSink& sink, const std::wstring& path, const Image& image,
               const ImageMetadata& metadata, int quality) {
  std::unique_ptr<RowWriter> rows = StartJpegRows(sink, path, image, metadata, quality);
  size_t rowBytes = static_cast<size_t>(image.width) * ChannelCount(image.kind);
  rows->Write(image.colour.data(), rowBytes, image.height);
  rows->Finish();
}
