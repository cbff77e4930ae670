// host/fxhost/codecs/jpeg_read.cpp
// JPEG files through libjpeg-turbo: grey stays grey, YCbCr and RGB become BGR in the
// decoder itself, CMYK and YCCK become CMYK (inverted back where an Adobe marker says
// the samples are stored inverted, as Photoshop writes them). The ICC profile, Exif
// block, XMP (extended XMP merged in) and IPTC, comments and JFIF density (else the
// Exif block's resolution) are kept, and the quality and chroma sampling are noted for
// a JPEG output. The decoder's warnings are
// sorted by their message code (kHarmless): those that leave the image data whole
// (extraneous bytes before a marker, badly numbered ICC markers) are noted on stderr,
// every other one (premature end of data, corrupt entropy data) is damage and fails
// the read.
//
// libjpeg reports errors and damage here by longjmp: every libjpeg call runs inside
// Begin, ReadRows or FinishRead, whose objects with destructors live in the caller.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/codecs/jpeg_quality.h"
#include "host/fxhost/codecs/jpeg_read.h"
#include "host/fxhost/codecs/jpeg_xmp_iptc.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

struct JpegReader {
  const std::wstring* path = nullptr;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool created = false;
  bool started = false;  // the decoder has begun on the rows
};

void OnError(j_common_ptr cinfo) {
  JpegReader* reader = reinterpret_cast<JpegReader*>(cinfo->client_data);
  cinfo->err->format_message(cinfo, reader->message);
  longjmp(reader->jump, 1);
}

// The warnings after which every row is still decoded from whole data, with what the
// user is told; any other warning means lost or guessed data.
struct HarmlessWarning {
  int code;
  const wchar_t* note;  // nullptr: libjpeg's own text
};
const HarmlessWarning kHarmless[] = {
    {JWRN_EXTRANEOUS_DATA, nullptr},  // junk between markers, skipped
    {JWRN_BOGUS_ICC, L"the ICC profile left out: its markers are badly numbered"},
    {JWRN_JFIF_MAJOR, nullptr},       // a later JFIF revision
};

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  for (const HarmlessWarning& h : kHarmless)
    if (cinfo->err->msg_code == h.code) {
      JpegReader* reader = reinterpret_cast<JpegReader*>(cinfo->client_data);
      char text[JMSG_LENGTH_MAX] = {};
      cinfo->err->format_message(cinfo, text);
      WarnAbout(*reader->path, h.note ? std::wstring(h.note)
                                      : L"JPEG: " + Widen(text) + L" (the image data is whole)");
      return;
    }
  OnError(cinfo);  // the data is damaged
}

const char kExif[] = "Exif\0";  // six bytes with the terminator

// XMP and IPTC from the saved APP1 and APP13 markers; no libjpeg call, so the list
// (with its destructor) lives only here.
void XmpAndIptc(jpeg_decompress_struct* cinfo, const std::wstring& path, ImageMetadata* m) {
  std::vector<JpegMarker> markers;
  for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next)
    if (marker->marker == JPEG_APP0 + 1 || marker->marker == JPEG_APP0 + 13)
      markers.push_back({marker->marker, marker->data, marker->data_length});
  ReadJpegXmpAndIptc(markers, path, m);
}

void Metadata(jpeg_decompress_struct* cinfo, const std::wstring& path, Image* image) {
  ImageMetadata& m = image->metadata;
  for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
        std::equal(kExif, kExif + 6, marker->data) && m.exif.empty()) {
      m.exif.assign(marker->data + 6, marker->data + marker->data_length);
      m.orientation = ExifOrientation(m.exif);
    } else if (marker->marker == JPEG_COM) {
      m.texts.push_back({"Comment", std::string(reinterpret_cast<char*>(marker->data),
                                                marker->data_length)});
    }
  }
  XmpAndIptc(cinfo, path, &m);
  JOCTET* icc = nullptr;
  unsigned int iccLength = 0;
  if (jpeg_read_icc_profile(cinfo, &icc, &iccLength) && icc) {
    m.icc.assign(icc, icc + iccLength);
    free(icc);
  }
  if (cinfo->saw_JFIF_marker && cinfo->density_unit != 0 && cinfo->X_density &&
      cinfo->Y_density) {
    m.hasResolution = true;
    m.unit = cinfo->density_unit == 1 ? ResolutionUnit::Inch : ResolutionUnit::Centimetre;
    m.xResolution = cinfo->X_density;
    m.yResolution = cinfo->Y_density;
  } else if (ExifResolution(m.exif, &m.xResolution, &m.yResolution, &m.unit)) {
    // No JFIF density (or only an aspect ratio): the camera's own resolution.
    m.hasResolution = true;
  }
  image->jpeg.quality = EstimateJpegQuality(cinfo);
  image->jpeg.lumaH = cinfo->comp_info[0].h_samp_factor;
  image->jpeg.lumaV = cinfo->comp_info[0].v_samp_factor;
}

// The header, the metadata and the decoder started; false after a libjpeg error or
// warning (reader->message).
bool Begin(JpegReader* reader, FILE* file, const std::wstring* path, Image* image,
           bool* invert) {
  jpeg_decompress_struct* cinfo = &reader->cinfo;
  if (setjmp(reader->jump)) return false;
  jpeg_create_decompress(cinfo);
  reader->created = true;
  cinfo->client_data = reader;
  jpeg_stdio_src(cinfo, file);
  jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 13, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  *invert = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      image->kind = ImageKind::Grey;
      cinfo->out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      image->kind = ImageKind::Cmyk;
      cinfo->out_color_space = JCS_CMYK;
      *invert = cinfo->saw_Adobe_marker != 0;
      break;
    default:
      image->kind = ImageKind::Rgb;
      cinfo->out_color_space = JCS_EXT_BGR;
      break;
  }
  int channels = ChannelCount(image->kind);
  CheckImageSize(*path, cinfo->image_width, cinfo->image_height, channels);
  image->width = static_cast<int>(cinfo->image_width);
  image->height = static_cast<int>(cinfo->image_height);
  Metadata(cinfo, *path, image);

  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != channels)
    ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  reader->started = true;
  return true;
}

// The next count rows; false after a libjpeg error or warning.
bool ReadRows(JpegReader* reader, uint8_t* rows, size_t stride, int count) {
  jpeg_decompress_struct* cinfo = &reader->cinfo;
  if (setjmp(reader->jump)) return false;
  JSAMPROW pointers[16];
  for (int done = 0; done < count && cinfo->output_scanline < cinfo->output_height;) {
    int n = count - done < 16 ? count - done : 16;
    for (int i = 0; i < n; ++i) pointers[i] = rows + static_cast<size_t>(done + i) * stride;
    done += static_cast<int>(jpeg_read_scanlines(cinfo, pointers, static_cast<JDIMENSION>(n)));
  }
  return true;
}

bool FinishRead(JpegReader* reader) {
  if (setjmp(reader->jump)) return false;
  jpeg_finish_decompress(&reader->cinfo);
  return true;
}

// A JPEG file's rows in order; the header is read when it is made.
class JpegRows : public RowReader {
 public:
  JpegRows(const std::wstring& path, Image* header) : path_(path), file_(path) {
    reader_.path = &path_;
    reader_.cinfo.err = jpeg_std_error(&reader_.errors);
    reader_.errors.error_exit = OnError;
    reader_.errors.emit_message = OnMessage;
    header->metadata.sourceBytes = file_.Size();
    bool ok = false;
    try {
      ok = Begin(&reader_, file_.Get(), &path_, header, &invert_);
    } catch (...) {
      if (reader_.created) jpeg_destroy_decompress(&reader_.cinfo);
      throw;
    }
    height_ = header->height;
    if (!ok) {
      // Thrown from the constructor, the object is never destroyed: its decoder goes here.
      std::wstring text = FailureText();
      jpeg_destroy_decompress(&reader_.cinfo);
      reader_.created = false;
      Fail(text);
    }
    rowBytes_ = static_cast<size_t>(header->width) * ChannelCount(header->kind);
  }
  ~JpegRows() override {
    if (reader_.created) jpeg_destroy_decompress(&reader_.cinfo);
  }
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  void Read(uint8_t* rows, size_t stride, int count) override {
    if (!ReadRows(&reader_, rows, stride, count)) Failed();
    if (invert_)
      for (int y = 0; y < count; ++y) {
        uint8_t* row = rows + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < rowBytes_; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
      }
  }
  void Finish() override {
    if (!FinishRead(&reader_)) Failed();
  }

 private:
  std::wstring FailureText() const {
    JDIMENSION row = reader_.cinfo.output_scanline;
    std::wstring where =
        !reader_.started ? L"" :
        static_cast<int>(row) >= height_ ? L" after the pixels" :
        L" at row " + std::to_wstring(row + 1) + L" of " + std::to_wstring(height_);
    return L"cannot read " + path_ + L": damaged or unsupported JPEG data" + where + L" (" +
           Widen(reader_.message) + L")";
  }
  [[noreturn]] void Failed() { Fail(FailureText()); }

  std::wstring path_;
  InputFile file_;
  JpegReader reader_;
  bool invert_ = false;
  int height_ = 0;
  size_t rowBytes_ = 0;
};

}  // namespace

std::unique_ptr<RowReader> OpenJpegRows(const std::wstring& path, Image* header) {
  return std::unique_ptr<RowReader>(new JpegRows(path, header));
}

Image ReadJpeg(const std::wstring& path) {
  Image image;
  std::unique_ptr<RowReader> rows = OpenJpegRows(path, &image);
  size_t rowBytes = static_cast<size_t>(image.width) * ChannelCount(image.kind);
  image.colour.resize(rowBytes * image.height);
  rows->Read(image.colour.data(), rowBytes, image.height);
  rows->Finish();
  return image;
}
