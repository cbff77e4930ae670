// host/fxhost/codecs/jpeg_read.cpp
// JPEG files through libjpeg-turbo: grey stays grey, YCbCr and RGB become BGR in the
// decoder itself, CMYK and YCCK become CMYK (inverted back where an Adobe marker says
// the samples are stored inverted, as Photoshop writes them). The ICC profile, Exif
// block, comments and JFIF density (else the Exif block's resolution) are kept, and the
// quality and chroma sampling are noted for a JPEG output. The decoder's warnings are
// sorted by their message code (kHarmless): those that leave the image data whole
// (extraneous bytes before a marker, badly numbered ICC markers) are noted on stderr,
// every other one (premature end of data, corrupt entropy data) is damage and fails
// the read.
//
// libjpeg reports errors and damage here by longjmp: every libjpeg call runs inside
// ReadBody, whose objects with destructors live in the caller.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/codecs/jpeg_quality.h"
#include "host/fxhost/codecs/jpeg_read.h"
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

void Metadata(jpeg_decompress_struct* cinfo, Image* image) {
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

// The whole read; false after a libjpeg error or warning (reader->message).
bool ReadBody(JpegReader* reader, FILE* file, const std::wstring* path, Image* image) {
  jpeg_decompress_struct* cinfo = &reader->cinfo;
  if (setjmp(reader->jump)) return false;
  jpeg_create_decompress(cinfo);
  reader->created = true;
  cinfo->client_data = reader;
  jpeg_stdio_src(cinfo, file);
  jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  bool invert = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      image->kind = ImageKind::Grey;
      cinfo->out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      image->kind = ImageKind::Cmyk;
      cinfo->out_color_space = JCS_CMYK;
      invert = cinfo->saw_Adobe_marker != 0;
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
  Metadata(cinfo, image);

  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != channels)
    ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  size_t rowBytes = static_cast<size_t>(image->width) * channels;
  image->colour.resize(rowBytes * image->height);
  JSAMPROW rows[16];
  while (cinfo->output_scanline < cinfo->output_height) {
    JDIMENSION first = cinfo->output_scanline;
    int count = 0;
    for (; count < 16 && first + count < cinfo->output_height; ++count)
      rows[count] = image->colour.data() + (first + count) * rowBytes;
    jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_decompress(cinfo);
  if (invert)
    for (uint8_t& v : image->colour) v = static_cast<uint8_t>(255 - v);
  return true;
}

}  // namespace

Image ReadJpeg(const std::wstring& path) {
  InputFile file(path);
  JpegReader reader;
  reader.path = &path;
  reader.cinfo.err = jpeg_std_error(&reader.errors);
  reader.errors.error_exit = OnError;
  reader.errors.emit_message = OnMessage;
  Image image;
  image.metadata.sourceBytes = file.Size();
  bool ok = false;
  try {
    ok = ReadBody(&reader, file.Get(), &path, &image);
  } catch (...) {
    if (reader.created) jpeg_destroy_decompress(&reader.cinfo);
    throw;
  }
  JDIMENSION row = reader.cinfo.output_scanline;
  bool started = reader.cinfo.global_state > 0 && image.height > 0 && !image.colour.empty();
  if (reader.created) jpeg_destroy_decompress(&reader.cinfo);
  if (!ok) {
    std::wstring where =
        !started ? L"" :
        static_cast<int>(row) >= image.height ? L" after the pixels" :
        L" at row " + std::to_wstring(row + 1) + L" of " + std::to_wstring(image.height);
    Fail(L"cannot read " + path + L": damaged or unsupported JPEG data" + where + L" (" +
         Widen(reader.message) + L")");
  }
  return image;
}
