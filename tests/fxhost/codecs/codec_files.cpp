// tests/fxhost/codecs/codec_files.cpp
#include "tests/fxhost/codecs/codec_files.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Writes small PNG, JPEG, TIFF and animated WebP fixtures and reads such files back through the
// codec libraries themselves, so tests can compare pixels and metadata independently of the
// program under test. Writers take a picture structure and report failure through gtest
// assertions, while readers fill the same structure and return false. The PNG and JPEG functions
// share one pattern: library errors jump back to a setjmp, and cleanup below it runs on both
// paths. FileMetadata travels with each picture, and further helpers build and parse ICC and Exif
// blocks by hand.
FILE* Open(const std::wstring& path, const wchar_t* mode) { return _wfopen(path.c_str(), mode); }

// Swallows libpng warnings, which would otherwise go to stderr.
void PngSilent(png_structp, png_const_charp) {}
// An error handler must not return to libpng, so this jumps to the setjmp armed in WritePngFile or
// ReadPngFile.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The manager has to stay the first member: JpegFail casts the library's pointer to it back to the
// whole structure to find the jump buffer.
struct JpegErrors {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
// libjpeg passes -1 for warnings and 0 or more for trace messages, so traces are dropped here.
// ReadJpegFile installs it; the writer keeps the standard handler.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegFail(cinfo);  // a warning is a failure for the oracle too
}

// Low byte first, as the little-endian Exif block needs; bits above 16 are dropped.
void Put16(std::vector<uint8_t>* b, unsigned v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites four bytes in place, high byte first as ICC headers require, so the buffer must
// already be large enough.
void PutBig32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

const char kXmpKeyword[] = "XML:com.adobe.xmp";
// An array rather than a pointer, so sizeof counts the terminating NUL that belongs to the
// signature in the file.
const char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // 29 bytes with its NUL
const char kPhotoshopSignature[] = "Photoshop 3.0";         // 14 bytes with its NUL

void JpegMarker(j_compress_ptr cinfo, int code, const std::string& bytes) {
  jpeg_write_marker(cinfo, code, reinterpret_cast<const JOCTET*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

// The data of the first Photoshop resource 0x0404 in an APP13 marker's bytes.
std::string IptcOfApp13(const std::string& marker) {
  // Resources start right after the signature. They hold "8BIM", a two-byte id, a length-prefixed
  // name, a big-endian size and the data.
  size_t at = sizeof kPhotoshopSignature;
  // Twelve bytes is the smallest resource head: 4 + 2 for signature and id, 2 for an empty name, 4
  // for the size.
  while (at + 12 <= marker.size()) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(marker.data()) + at;
    // Space taken by the name with its length byte, rounded up to even: length 0 gives 2, length 3
    // gives 4, length 4 gives 6.
    const size_t name = (p[6] + 2u) & ~1u;
    const size_t head = 6 + name + 4;
    // The name may push the size field past the end, so this has to come before the size is read.
    if (at + head > marker.size()) break;
    const uint32_t size = static_cast<uint32_t>(p[head - 4]) << 24 | p[head - 3] << 16 | p[head - 2] << 8 | p[head - 1];
    // Subtracting instead of adding keeps a huge size from wrapping around; the line above ensures
    // the difference is not negative.
    if (size > marker.size() - at - head) break;
    if (memcmp(p, "8BIM", 4) == 0 && p[4] == 0x04 && p[5] == 0x04) return marker.substr(at + head, size);
    // Data of odd length is followed by a pad byte that the size field does not count.
    at += head + size + size % 2;
  }
  return std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------
// PNG

void WritePngFile(const std::wstring& path, const PngPicture& picture) {
  FILE* file = Open(path, L"wb");
  ASSERT_TRUE(file);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngSilent);
  png_infop info = png_create_info_struct(png);
  // These vectors live outside the setjmp block, so they still exist after an error jump and are
  // destroyed normally on return. A longjmp past their destructors would be undefined behaviour.
  std::vector<png_text> texts;
  std::vector<png_color> palette;
  std::vector<png_bytep> rows;
  png_color_16 trnsColour;
  memset(&trnsColour, 0, sizeof trnsColour);
  bool ok = false;
  // Returns 0 when arming and non-zero when PngFail jumps here, which skips the block and leaves
  // ok false.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Takes whole red, green, blue triples and ignores a remainder: 7 bytes yield 2 entries.
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
      palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!picture.trns.empty()) {
      if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_tRNS(png, info, picture.trns.data(), static_cast<int>(picture.trns.size()), nullptr);
      } else {
        // For grey and RGB, trns holds big-endian 16-bit samples whatever the bit depth: bytes 01
        // 02 make 258. Grey needs 2 bytes and RGB needs 6.
        auto v = [&](size_t i) { return static_cast<png_uint_16>(picture.trns[i * 2] << 8 | picture.trns[i * 2 + 1]); };
        if (picture.colourType == PNG_COLOR_TYPE_GRAY) {
          trnsColour.gray = v(0);
        } else {
          trnsColour.red = v(0);
          trnsColour.green = v(1);
          trnsColour.blue = v(2);
        }
        png_set_tRNS(png, info, nullptr, 0, &trnsColour);
      }
    }
    const FileMetadata& m = picture.metadata;
    if (!m.icc.empty()) png_set_iCCP(png, info, "test", 0, m.icc.data(), static_cast<png_uint_32>(m.icc.size()));
    // Negative stands for no chunk, because 0 is a valid rendering intent.
    if (m.srgbIntent >= 0) png_set_sRGB(png, info, m.srgbIntent);
    // Fixed point in units of 1/100000, so 45455 means 0.45455; zero leaves the chunk out.
    if (m.gamma) png_set_gAMA_fixed(png, info, m.gamma);
    // White, red, green and blue as x, y pairs; any other count than eight writes no chunk.
    if (m.chromaticities.size() == 8) {
      const std::vector<int>& c = m.chromaticities;
      png_set_cHRM_fixed(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    }
    // Unit 3 is taken as metres here and any other non-zero unit as unknown; the numbers are
    // written without scaling.
    if (m.resolutionUnit)
      png_set_pHYs(png, info, static_cast<png_uint_32>(m.xResolution), static_cast<png_uint_32>(m.yResolution),
                   m.resolutionUnit == 3 ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
    if (!m.exif.empty()) png_set_eXIf_1(png, info, static_cast<png_uint_32>(m.exif.size()), const_cast<png_bytep>(m.exif.data()));
    // The entries point into the picture's own strings, which stay alive for the whole call.
    for (const auto& t : m.texts) {
      png_text text;
      memset(&text, 0, sizeof text);
      text.compression = PNG_TEXT_COMPRESSION_NONE;
      text.key = const_cast<char*>(t.first.c_str());
      text.text = const_cast<char*>(t.second.c_str());
      text.text_length = t.second.size();
      texts.push_back(text);
    }
    if (!m.xmp.empty()) {
      png_text text;
      memset(&text, 0, sizeof text);
      // XMP travels as uncompressed international text under its reserved keyword. That kind
      // carries UTF-8, whereas plain text chunks are Latin-1.
      text.compression = PNG_ITXT_COMPRESSION_NONE;
      text.key = const_cast<char*>(kXmpKeyword);
      text.text = const_cast<char*>(m.xmp.c_str());
      text.lang = const_cast<char*>("");
      text.lang_key = const_cast<char*>("");
      texts.push_back(text);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(png, info);
    // Valid once the header is set. Rows are packed without padding between them, rounded up to
    // whole bytes: 10 pixels of 1 bit take 2 bytes. The picture's rows must supply this many bytes
    // times the height.
    size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < picture.height; ++y)
      rows.push_back(const_cast<png_bytep>(picture.rows.data()) + y * rowBytes);
    // Runs the Adam7 passes itself when the picture is interlaced, so the rows are given once in
    // normal order.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    ok = true;
  }
  // Success and error both arrive here, so the structures and the file are released before the
  // assertion below can return.
  png_destroy_write_struct(&png, &info);
  fclose(file);
  ASSERT_TRUE(ok) << "libpng could not write the fixture";
}

// Returns false if the file cannot be opened or libpng reports an error; the picture may then be
// partly filled.
bool ReadPngFile(const std::wstring& path, PngPicture* picture) {
  FILE* file = Open(path, L"rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngSilent);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w, h;
    int depth, type, interlace;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    picture->width = static_cast<int>(w);
    picture->height = static_cast<int>(h);
    picture->depth = depth;
    picture->colourType = type;
    picture->interlaced = interlace != PNG_INTERLACE_NONE;
    // Has to precede the update call below; it lets png_read_image merge the interlace passes into
    // full rows.
    png_set_interlace_handling(png);
    // No sample conversion is requested, so the rows keep the file's depth and colour type, with
    // 16-bit samples high byte first.
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    picture->rows.assign(rowBytes * h, 0);
    for (png_uint_32 y = 0; y < h; ++y) rows.push_back(picture->rows.data() + y * rowBytes);
    png_read_image(png, rows.data());
    // Text and other chunks may follow the image data, so the metadata is queried after the end
    // has been read.
    png_read_end(png, info);
    png_colorp plte;
    int entries = 0;
    picture->palette.clear();
    if (png_get_PLTE(png, info, &plte, &entries))
      for (int i = 0; i < entries; ++i) picture->palette.insert(picture->palette.end(), {plte[i].red, plte[i].green, plte[i].blue});
    png_bytep trns;
    int trnsCount = 0;
    picture->trns.clear();
    // Collects transparency for palette pictures alone; for grey and RGB trns stays empty even if
    // the file has a transparent colour.
    if (type == PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, &trns, &trnsCount, nullptr))
      picture->trns.assign(trns, trns + trnsCount);
    FileMetadata& m = picture->metadata;
    m = FileMetadata();
    png_charp name;
    int compression;
    png_bytep profile;
    png_uint_32 length;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length)) m.icc.assign(profile, profile + length);
    int intent;
    if (png_get_sRGB(png, info, &intent)) m.srgbIntent = intent;
    png_fixed_point gamma;
    if (png_get_gAMA_fixed(png, info, &gamma)) m.gamma = gamma;
    png_fixed_point c[8];
    if (png_get_cHRM_fixed(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]))
      m.chromaticities.assign(c, c + 8);
    png_uint_32 x, y;
    int unit;
    if (png_get_pHYs(png, info, &x, &y, &unit)) {
      // Reverses the writer's mapping: metres become 3, an unknown unit becomes 1.
      m.resolutionUnit = unit == PNG_RESOLUTION_METER ? 3 : 1;
      m.xResolution = x;
      m.yResolution = y;
    }
    png_bytep exif;
    png_uint_32 exifLength;
    if (png_get_eXIf_1(png, info, &exifLength, &exif)) m.exif.assign(exif, exif + exifLength);
    png_textp texts;
    int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
      // The writer adds XMP as one more text entry, so it is separated from the ordinary texts by
      // its keyword.
      if (strcmp(texts[i].key, kXmpKeyword) == 0)
        m.xmp = texts[i].text;
      else
        m.texts.push_back({texts[i].key, texts[i].text});
    }
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(file);
  return ok;
}

// ---------------------------------------------------------------------------------
// JPEG

void WriteJpegFile(const std::wstring& path, const JpegPicture& picture) {
  FILE* file = Open(path, L"wb");
  ASSERT_TRUE(file);
  jpeg_compress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  // Replaces the default handler, which would end the whole test process. It must follow
  // jpeg_std_error, which fills in the entire table.
  errors.mgr.error_exit = JpegFail;
  // A copy, because CMYK samples may be inverted below while the caller's picture stays unchanged.
  std::vector<uint8_t> samples = picture.samples;
  std::vector<uint8_t> app1;
  bool ok = false;
  if (!setjmp(errors.jump)) {
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = picture.width;
    cinfo.image_height = picture.height;
    cinfo.input_components = picture.components;
    cinfo.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : picture.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // TRUE caps table entries at 255, as baseline JPEG demands.
    jpeg_set_quality(&cinfo, picture.quality, TRUE);
    // The chroma components keep factor 1, so luma 2 x 2 gives 4:2:0 and 1 x 1 gives full chroma.
    // Setting this before jpeg_set_defaults would be undone by it.
    if (picture.components == 3) {
      cinfo.comp_info[0].h_samp_factor = picture.lumaH;
      cinfo.comp_info[0].v_samp_factor = picture.lumaV;
    }
    if (picture.components == 4) {
      // Adobe CMYK files store inverted ink, so 0 is written as 255. The marker announces this,
      // and ReadJpegFile inverts back, so the samples in JpegPicture keep one meaning.
      cinfo.write_Adobe_marker = picture.adobeInverted ? TRUE : FALSE;
      if (picture.adobeInverted)
        for (uint8_t& v : samples) v = static_cast<uint8_t>(255 - v);
    }
    const FileMetadata& m = picture.metadata;
    if (m.resolutionUnit) {
      // Maps TIFF-style units to JFIF ones: 2 (inch) becomes 1, 3 (centimetre) becomes 2, anything
      // else 0, a bare aspect ratio. Note that 3 means metre in the PNG functions.
      cinfo.density_unit = static_cast<UINT8>(m.resolutionUnit == 2 ? 1 : m.resolutionUnit == 3 ? 2 : 0);
      cinfo.X_density = static_cast<UINT16>(m.xResolution);
      cinfo.Y_density = static_cast<UINT16>(m.yResolution);
    }
    // libjpeg accepts extra markers only between this call and the first scanline, so the metadata
    // is written here.
    jpeg_start_compress(&cinfo, TRUE);
    if (!m.exif.empty()) {
      // The Exif block goes behind a six-byte prefix, the name and two NULs, which ReadJpegFile
      // strips again.
      app1.assign({'E', 'x', 'i', 'f', 0, 0});
      app1.insert(app1.end(), m.exif.begin(), m.exif.end());
      jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    // Splits a profile too large for one marker over several numbered APP2 markers.
    if (!m.icc.empty()) jpeg_write_icc_profile(&cinfo, m.icc.data(), static_cast<unsigned>(m.icc.size()));
    for (const std::string& c : m.comments)
      jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(c.data()), static_cast<unsigned>(c.size()));
    if (!m.xmp.empty()) JpegMarker(&cinfo, JPEG_APP0 + 1, std::string(kXmpSignature, sizeof kXmpSignature) + m.xmp);
    if (!m.iptc.empty()) {
      // One resource 0x0404 with an empty name, its data padded to an even length.
      std::string resource("8BIM\x04\x04\0\0", 8);
      // The size goes in big-endian and excludes the pad byte: 5 bytes of data store 00 00 00 05
      // and then occupy 6.
      for (int shift = 24; shift >= 0; shift -= 8) resource.push_back(static_cast<char>(m.iptc.size() >> shift));
      resource += m.iptc;
      if (m.iptc.size() % 2) resource.push_back('\0');
      JpegMarker(&cinfo, JPEG_APP0 + 13, std::string(kPhotoshopSignature, sizeof kPhotoshopSignature) + resource);
    }
    for (const auto& marker : m.markers) JpegMarker(&cinfo, marker.first, marker.second);
    size_t rowBytes = static_cast<size_t>(picture.width) * picture.components;
    // The library advances next_scanline itself, so it serves as both loop counter and row index.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = samples.data() + cinfo.next_scanline * rowBytes;
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    ok = true;
  }
  jpeg_destroy_compress(&cinfo);
  fclose(file);
  ASSERT_TRUE(ok) << "libjpeg could not write the fixture";
}

bool ReadJpegFile(const std::wstring& path, JpegPicture* picture, std::vector<unsigned>* lumaTable) {
  FILE* file = Open(path, L"rb");
  if (!file) return false;
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegFail;
  // Makes the reader strict: corrupt data that libjpeg would patch up with a warning makes the
  // read fail.
  errors.mgr.emit_message = JpegMessage;
  bool ok = false;
  if (!setjmp(errors.jump)) {
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    // Markers are discarded unless requested before the header is read; 0xFFFF keeps them at full
    // length.
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 13, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    picture->width = static_cast<int>(cinfo.image_width);
    picture->height = static_cast<int>(cinfo.image_height);
    picture->components = cinfo.num_components;
    // Four components plus an Adobe marker are taken to mean inverted ink; the samples are turned
    // back at the end.
    picture->adobeInverted = cinfo.saw_Adobe_marker && cinfo.num_components == 4;
    picture->lumaH = cinfo.comp_info[0].h_samp_factor;
    picture->lumaV = cinfo.comp_info[0].v_samp_factor;
    // Table 0 in the same order as LumaTableFor returns, so the two can be compared directly to
    // find the quality used.
    if (lumaTable) lumaTable->assign(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
    FileMetadata& m = picture->metadata;
    m = FileMetadata();
    for (jpeg_saved_marker_ptr k = cinfo.marker_list; k; k = k->next) {
      // The literal has one written NUL and its own terminator, which together supply the six
      // bytes compared.
      if (k->marker == JPEG_APP0 + 1 && k->data_length > 6 && memcmp(k->data, "Exif\0", 6) == 0)
        m.exif.assign(k->data + 6, k->data + k->data_length);
      if (k->marker == JPEG_COM) m.comments.push_back(std::string(reinterpret_cast<char*>(k->data), k->data_length));
      const std::string bytes(reinterpret_cast<char*>(k->data), k->data_length);
      // The first XMP packet fills xmp. Later packets and other APP1 data that is not Exif go to
      // markers, as does APP13, whose first IPTC resource is also extracted below.
      if (k->marker == JPEG_APP0 + 1 && m.xmp.empty() && bytes.compare(0, sizeof kXmpSignature, kXmpSignature, sizeof kXmpSignature) == 0)
        m.xmp = bytes.substr(sizeof kXmpSignature);
      else if ((k->marker == JPEG_APP0 + 1 && bytes.compare(0, 6, std::string("Exif\0\0", 6)) != 0) ||
               k->marker == JPEG_APP0 + 13)
        m.markers.push_back({k->marker, bytes});
      if (k->marker == JPEG_APP0 + 13 && m.iptc.empty() &&
          bytes.compare(0, sizeof kPhotoshopSignature, kPhotoshopSignature, sizeof kPhotoshopSignature) == 0)
        m.iptc = IptcOfApp13(bytes);
    }
    JOCTET* icc = nullptr;
    unsigned iccLength = 0;
    // Reassembles the profile from its APP2 pieces into a malloc'd block, which the caller has to
    // free.
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength)) {
      m.icc.assign(icc, icc + iccLength);
      free(icc);
    }
    // Inverse of the writer's mapping: 1 becomes 2 and 2 becomes 3. Density without a unit is just
    // an aspect ratio and is not reported.
    if (cinfo.saw_JFIF_marker && cinfo.density_unit) {
      m.resolutionUnit = cinfo.density_unit == 1 ? 2 : 3;
      m.xResolution = cinfo.X_density;
      m.yResolution = cinfo.Y_density;
    }
    jpeg_start_decompress(&cinfo);
    // Uses the output component count, since that is what the decoder delivers per pixel, rather
    // than the stored count.
    size_t rowBytes = static_cast<size_t>(picture->width) * cinfo.output_components;
    picture->samples.assign(rowBytes * picture->height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = picture->samples.data() + cinfo.output_scanline * rowBytes;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    if (picture->adobeInverted)
      for (uint8_t& v : picture->samples) v = static_cast<uint8_t>(255 - v);
    ok = true;
  }
  jpeg_destroy_decompress(&cinfo);
  fclose(file);
  return ok;
}

// Compresses nothing: jpeg_set_quality alone fills the quantisation tables, and table 0 is copied
// out before the object is destroyed.
std::vector<unsigned> LumaTableFor(int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // Must be set first, because jpeg_set_defaults derives its settings from the input colour space.
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<unsigned> table(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_compress(&cinfo);
  return table;
}

// ---------------------------------------------------------------------------------
// TIFF

void WriteTiffFile(const std::wstring& path, const std::vector<TiffPage>& pages) {
  // In libtiff modes "b" means big-endian, "l" little-endian and "8" BigTIFF. These apply to the
  // whole file, so the first page decides.
  std::string mode = !pages.empty() && pages[0].bigEndian ? "wb" : "wl";
  if (!pages.empty() && pages[0].bigTiff) mode += "8";
  TIFF* tiff = TIFFOpenW(path.c_str(), mode.c_str());
  ASSERT_TRUE(tiff);
  bool ok = true;
  for (size_t p = 0; p < pages.size() && ok; ++p) {
    const TiffPage& page = pages[p];
    // An Exif IFD first, through libtiff's custom directory, then a fresh directory
    // for the image that points at it.
    uint64_t exifOffset = 0;
    if (!page.metadata.exifDate.empty()) {
      // The calls disagree on success: creating a directory returns 0, while setting a field and
      // writing return 1. The final call also brings back the ordinary tag set, without which the
      // image tags below would be rejected.
      ok = TIFFCreateEXIFDirectory(tiff) == 0 &&
           TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, page.metadata.exifDate.c_str()) == 1 &&
           TIFFWriteCustomDirectory(tiff, &exifOffset) == 1 && TIFFCreateDirectory(tiff) == 0;
      if (!ok) break;
    }
    if (exifOffset) TIFFSetField(tiff, TIFFTAG_EXIFIFD, exifOffset);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.format);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    // The predictor tag belongs to the codec, so it is set after the compression; 1 means none.
    if (page.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, page.predictor);
    // Samples are handed over as RGB and libtiff stores them as YCbCr. This overrides the
    // photometric value set above, and the colour mode tag exists only once JPEG compression is
    // chosen.
    if (page.jpegRgb) {
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    }
    if (page.photometric == PHOTOMETRIC_YCBCR && !page.jpegRgb)
      TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);  // plain chunky samples
    // Negative leaves the tag out, because 0 is a valid value meaning unspecified.
    if (page.extra >= 0) {
      uint16_t extra = static_cast<uint16_t>(page.extra);
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (page.sMax > page.sMin) {
      TIFFSetField(tiff, TIFFTAG_SMINSAMPLEVALUE, page.sMin);
      TIFFSetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, page.sMax);
    }
    if (!page.colormap.empty()) {
      // The map is three consecutive arrays, all reds, then greens, then blues: 768 values give
      // 256 for each channel.
      size_t n = page.colormap.size() / 3;
      TIFFSetField(tiff, TIFFTAG_COLORMAP, page.colormap.data(), page.colormap.data() + n, page.colormap.data() + 2 * n);
    }
    // An explicit subfile type wins; otherwise files with several pages mark them as pages, and a
    // single page gets no tag.
    if (page.subfileType >= 0)
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, static_cast<uint32_t>(page.subfileType));
    else if (pages.size() > 1)
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    const FileMetadata& m = page.metadata;
    if (!m.icc.empty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(m.icc.size()), m.icc.data());
    if (m.resolutionUnit) {
      TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(m.xResolution));
      TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(m.yResolution));
      TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, m.resolutionUnit);
    }
    if (m.orientation) TIFFSetField(tiff, TIFFTAG_ORIENTATION, m.orientation);
    // Image description is the one text tag written here; other texts in the metadata are passed
    // over.
    for (const auto& t : m.texts)
      if (t.first == "Description") TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, t.second.c_str());
    if (!m.xmp.empty()) TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(m.xmp.size()), m.xmp.data());
    if (!m.iptc.empty()) TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(m.iptc.size()), m.iptc.data());

    // Separate layout writes one plane per sample: RGB has 3 planes of 1 sample, while chunky data
    // is 1 plane of 3.
    const int planes = page.planar == PLANARCONFIG_SEPARATE ? page.samples : 1;
    const int perPlane = planes > 1 ? 1 : page.samples;
    // Rows round up to whole bytes: 10 pixels of 1 bit take 2 bytes.
    const size_t planeRow = (static_cast<size_t>(page.width) * page.bits * perPlane + 7) / 8;
    const size_t chunkyRow = (static_cast<size_t>(page.width) * page.bits * page.samples + 7) / 8;
    // One plane of the chunky data (byte-sized samples only).
    auto plane = [&](int s) {
      // Picks sample s out of each pixel: for 8-bit RGB, s = 1 takes bytes 1, 4, 7 and so on of
      // the row.
      std::vector<uint8_t> out(planeRow * page.height);
      size_t bytes = page.bits / 8;
      for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
          memcpy(&out[y * planeRow + x * bytes], &page.data[y * chunkyRow + (x * page.samples + s) * bytes], bytes);
      return out;
    };
    if (page.tile) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, page.tile);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, page.tile);
      // The tile size depends on the tags set above, including the tile dimensions, so it is asked
      // for here.
      std::vector<uint8_t> tile(TIFFTileSize(tiff));
      // Tiles are copied in whole bytes per pixel, so the sample depth must be a multiple of 8;
      // 16-bit chunky RGB gives 6.
      const size_t bytes = page.bits / 8 * perPlane;
      for (int s = 0; s < planes && ok; ++s) {
        std::vector<uint8_t> source = planes > 1 ? plane(s) : page.data;
        for (int ty = 0; ty < page.height && ok; ty += page.tile)
          for (int tx = 0; tx < page.width && ok; tx += page.tile) {
            // Edge tiles reach past the image and must still be full size. For width 20 and tile
            // 16, the second tile has 4 real columns; clearing leaves zeros in the other 12
            // instead of the previous tile's pixels.
            std::fill(tile.begin(), tile.end(), 0);
            for (int y = ty; y < ty + page.tile && y < page.height; ++y)
              for (int x = tx; x < tx + page.tile && x < page.width; ++x)
                memcpy(&tile[((y - ty) * page.tile + (x - tx)) * bytes], &source[y * planeRow + x * bytes], bytes);
            ok = TIFFWriteTile(tiff, tile.data(), tx, ty, 0, static_cast<uint16_t>(s)) >= 0;
          }
      }
    } else {
      // Zero asks libtiff for its default, which depends on the row size, so the dimensions and
      // depth must already be set.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.rowsPerStrip ? page.rowsPerStrip : TIFFDefaultStripSize(tiff, 0));
      for (int s = 0; s < planes && ok; ++s) {
        std::vector<uint8_t> source = planes > 1 ? plane(s) : page.data;
        for (int y = 0; y < page.height && ok; ++y) {
          // A scratch copy, since libtiff may swap bytes or apply the predictor in the buffer it
          // is given.
          std::vector<uint8_t> row(source.begin() + y * planeRow, source.begin() + (y + 1) * planeRow);
          ok = TIFFWriteScanline(tiff, row.data(), y, static_cast<uint16_t>(s)) == 1;
        }
      }
    }
    // Finishes this page and leaves an empty directory for the next one.
    ok = ok && TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  ASSERT_TRUE(ok) << "libtiff could not write the fixture";
}

bool ReadTiffFile(const std::wstring& path, std::vector<TiffPage>* pages) {
  TIFF* tiff = TIFFOpenW(path.c_str(), "r");
  if (!tiff) return false;
  pages->clear();
  bool ok = true;
  do {
    TiffPage page;
    uint32_t w = 0, h = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, compression = 0, predictor = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    // The defaulted variant supplies the TIFF standard's value when a tag is absent, such as 1 bit
    // per sample.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    page.width = static_cast<int>(w);
    page.height = static_cast<int>(h);
    page.bits = bits;
    page.samples = samples;
    page.photometric = photometric;
    page.planar = planar;
    page.compression = compression;
    page.predictor = predictor;
    uint16_t count = 0;
    uint16_t* extra = nullptr;
    // Records the type of the first extra sample; a page without any keeps the structure's initial
    // value.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &extra) && count) page.extra = extra[0];
    FileMetadata& m = page.metadata;
    uint32_t iccLength = 0;
    void* icc = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc))
      m.icc.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccLength);
    float x = 0, y = 0;
    uint16_t unit = 0, orientation = 0;
    // Both axes must be present. A missing unit then defaults to 2, inches.
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
      TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
      m.resolutionUnit = unit;
      m.xResolution = x;
      m.yResolution = y;
    }
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation)) m.orientation = orientation;
    char* description = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description)) m.texts.push_back({"Description", description});
    uint32_t length = 0;
    void* bytes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &length, &bytes) && bytes) m.xmp.assign(static_cast<char*>(bytes), length);
    if (TIFFGetField(tiff, TIFFTAG_RICHTIFFIPTC, &length, &bytes) && bytes) m.iptc.assign(static_cast<char*>(bytes), length);
    size_t rowBytes = static_cast<size_t>(TIFFScanlineSize(tiff));
    page.data.assign(rowBytes * h, 0);
    // Sample 0 is requested, so chunky pages yield whole pixels and separate ones their first
    // plane. Scanline reading also means that a tiled page makes the result false.
    for (uint32_t r = 0; r < h && ok; ++r) ok = TIFFReadScanline(tiff, page.data.data() + r * rowBytes, r, 0) == 1;
    toff_t exifOffset = 0;
    if (ok && TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifOffset) && exifOffset) {
      // Reading the Exif directory replaces the current one, so it comes after the pixels and
      // tags. Without the return to this index, the loop would not continue with the next page.
      tdir_t current = TIFFCurrentDirectory(tiff);
      char* date = nullptr;
      if (TIFFReadEXIFDirectory(tiff, exifOffset) && TIFFGetField(tiff, EXIFTAG_DATETIMEORIGINAL, &date) && date)
        m.exifDate = date;
      ok = TIFFSetDirectory(tiff, current) == 1;
    }
    pages->push_back(page);
  } while (ok && TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return ok;
}

// Lets libtiff convert the first page to 8-bit RGBA, whatever its layout, giving a reference to
// compare with. The top-left orientation puts the top row first, and the last argument makes it
// stop at the first error.
bool ReadTiffRgba(const std::wstring& path, std::vector<uint8_t>* rgba) {
  TIFF* tiff = TIFFOpenW(path.c_str(), "r");
  if (!tiff) return false;
  uint32_t w = 0, h = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  bool ok = TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 1) == 1;
  TIFFClose(tiff);
  rgba->clear();
  // Pixels are packed into 32-bit words; the macros pick out channels by shifting, so the byte
  // order of the machine does not matter.
  for (uint32_t p : raster)
    rgba->insert(rgba->end(), {static_cast<uint8_t>(TIFFGetR(p)), static_cast<uint8_t>(TIFFGetG(p)),
                               static_cast<uint8_t>(TIFFGetB(p)), static_cast<uint8_t>(TIFFGetA(p))});
  return ok;
}

// ---------------------------------------------------------------------------------

std::vector<uint8_t> IccProfile(const char* space, size_t size) {
  // Header of 128 bytes and an empty tag table; libpng checks the size field, the
  // "acsp" signature, the colour space against the image and the intent.
  std::vector<uint8_t> icc(size < 132 ? 132 : size, 0);
  // Must equal the real length, which can exceed the requested size: anything below 132 is raised
  // to header plus tag count.
  PutBig32(&icc[0], static_cast<uint32_t>(icc.size()));
  memcpy(&icc[4], "test", 4);
  PutBig32(&icc[8], 0x02100000);  // version 2.1
  memcpy(&icc[12], "mntr", 4);
  // Copies exactly four characters, so short names need padding, as in "RGB " beside "GRAY".
  memcpy(&icc[16], space, 4);
  memcpy(&icc[20], "XYZ ", 4);
  memcpy(&icc[36], "acsp", 4);
  // D50 illuminant, as required.
  PutBig32(&icc[68], 0x0000F6D6);
  // These are 16.16 fixed-point numbers: 0x00010000 is 1.0, and its neighbours are about 0.9642
  // and 0.8249.
  PutBig32(&icc[72], 0x00010000);
  PutBig32(&icc[76], 0x0000D32D);
  // Varying filler that no tag refers to, as the tag count stays zero: byte 132 holds 924 mod 256
  // = 156. A cut or shifted profile therefore compares unequal.
  for (size_t i = 132; i < icc.size(); ++i) icc[i] = static_cast<uint8_t>(i * 7);
  return icc;
}

std::vector<uint8_t> ExifBlock(int orientation, const std::string& software, const std::string& date) {
  // Header, IFD0 (3 entries) at 8, the software text, the Exif IFD (1 entry), the date.
  const unsigned ifd0 = 8, softwareAt = ifd0 + 2 + 3 * 12 + 4;
  // Text, its NUL and a pad byte if needed to stay even. With software "ab" the text is at 50 and
  // takes 4 bytes, so the Exif IFD is at 54 and the date at 54 + 18 = 72.
  const unsigned exifAt = softwareAt + static_cast<unsigned>(software.size() + 1 + (software.size() + 1) % 2);
  const unsigned dateAt = exifAt + 2 + 12 + 4;
  // "II" marks little-endian, 42 is the TIFF magic number and 8 the offset of the first IFD.
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  Put16(&b, 3);
  Put16(&b, 0x0112);  // orientation: SHORT, one value
  Put16(&b, 3);
  Put32(&b, 1);
  // A SHORT sits in the first two bytes of the four-byte value field; the next line fills the
  // rest.
  Put16(&b, static_cast<unsigned>(orientation));
  Put16(&b, 0);
  Put16(&b, 0x0131);  // software: ASCII
  Put16(&b, 2);
  Put32(&b, static_cast<unsigned>(software.size() + 1));
  Put32(&b, softwareAt);
  Put16(&b, 0x8769);  // the Exif IFD
  Put16(&b, 4);
  Put32(&b, 1);
  Put32(&b, exifAt);
  // Offset of a following IFD: zero ends the chain.
  Put32(&b, 0);
  b.insert(b.end(), software.begin(), software.end());
  b.push_back(0);
  // Has to match the padding computed in exifAt, or the pointer to the Exif IFD would be off by
  // one.
  if (b.size() % 2) b.push_back(0);
  Put16(&b, 1);
  Put16(&b, 0x9003);  // DateTimeOriginal: ASCII, 20 bytes
  Put16(&b, 2);
  Put32(&b, static_cast<unsigned>(date.size() + 1));
  Put32(&b, dateAt);
  Put32(&b, 0);
  b.insert(b.end(), date.begin(), date.end());
  b.push_back(0);
  return b;
}

namespace {

// The entry of tag in the IFD at ifd of a little-endian block: its offset, or 0.
size_t EntryOf(const std::vector<uint8_t>& exif, size_t ifd, unsigned tag) {
  // Offsets come from the file being checked, so they are tested before use. Zero can mean not
  // found because the block's header occupies that offset.
  if (ifd + 2 > exif.size()) return 0;
  size_t count = exif[ifd] | exif[ifd + 1] << 8;
  for (size_t i = 0; i < count; ++i) {
    size_t e = ifd + 2 + i * 12;
    if (e + 12 > exif.size()) return 0;
    if (static_cast<unsigned>(exif[e] | exif[e + 1] << 8) == tag) return e;
  }
  return 0;
}

// Does no range check: callers pass offset 4 of a block of at least ten bytes, or fields of an
// entry EntryOf has already found to fit. The cast keeps a top byte of 128 or more from becoming a
// negative int.
size_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<size_t>(b[at + 3]) << 24;
}

}  // namespace

// Looks up the tag in the first IFD and reads its inline SHORT. Zero stands for a missing tag, a
// short block or one that is not little-endian.
int ExifOrientationOf(const std::vector<uint8_t>& exif) {
  if (exif.size() < 10 || exif[0] != 'I') return 0;
  size_t e = EntryOf(exif, U32At(exif, 4), 0x0112);
  return e ? exif[e + 8] | exif[e + 9] << 8 : 0;
}

// Follows two steps: the first IFD holds a pointer to the Exif IFD, and that one holds the date.
// An empty string means some link was missing or out of range.
std::string ExifDateOf(const std::vector<uint8_t>& exif) {
  if (exif.size() < 10 || exif[0] != 'I') return "";
  size_t pointer = EntryOf(exif, U32At(exif, 4), 0x8769);
  if (!pointer) return "";
  size_t e = EntryOf(exif, U32At(exif, pointer + 8), 0x9003);
  if (!e) return "";
  // Values of up to four bytes sit in the entry itself; longer ones are stored at the offset given
  // there. A date of 19 characters has count 20 and so lies elsewhere.
  size_t count = U32At(exif, e + 4), at = count <= 4 ? e + 8 : U32At(exif, e + 8);
  if (at + count > exif.size() || count == 0) return "";
  // Leaves off the last counted byte, the terminating NUL.
  return std::string(exif.begin() + at, exif.begin() + at + count - 1);
}

WebpFrames DecodeWebpFrames(const std::string& file) {
  WebpFrames f;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return f;
  options.color_mode = MODE_RGBA;
  // Borrows the bytes without copying, so the file string must outlive the decoder.
  WebPData data = {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
  WebPAnimInfo info;
  if (!dec || !WebPAnimDecoderGetInfo(dec, &info)) {
    // Deleting a null decoder is allowed, so both failures share this exit. The result then has no
    // frames.
    WebPAnimDecoderDelete(dec);
    return f;
  }
  f.width = static_cast<int>(info.canvas_width);
  f.height = static_cast<int>(info.canvas_height);
  f.loopCount = static_cast<int>(info.loop_count);
  while (WebPAnimDecoderHasMoreFrames(dec)) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(dec, &canvas, &timestamp)) {
      // Drops the frames decoded so far, so a damaged file cannot pass for a shorter animation.
      f.rgba.clear();
      break;
    }
    // The decoder reports when a frame ends, in milliseconds from the start, not its duration.
    f.timestamps.push_back(timestamp);
    // The canvas belongs to the decoder and is reused by the next call, hence the copy. It is the
    // full composed picture, even where the file stores just a changed rectangle.
    f.rgba.emplace_back(canvas, canvas + static_cast<size_t>(f.width) * f.height * 4);
  }
  WebPAnimDecoderDelete(dec);
  return f;
}

std::string EncodeWebpAnimation(const std::vector<std::vector<uint8_t>>& frames, int w, int h,
                                const std::vector<int>& times, int loopCount, bool lossless) {
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) return std::string();
  options.anim_params.loop_count = loopCount;
  config.lossless = lossless ? 1 : 0;
  // Keeps the colour under fully transparent pixels, which the encoder may otherwise change for
  // better compression.
  config.exact = 1;
  WebPAnimEncoder* enc = WebPAnimEncoderNew(w, h, &options);
  bool ok = enc != nullptr;
  for (size_t k = 0; ok && k < frames.size(); ++k) {
    WebPPicture pic;
    WebPPictureInit(&pic);
    pic.width = w;
    pic.height = h;
    pic.use_argb = 1;
    // Here the timestamp is the frame's start, and the stride is four bytes per pixel. Freeing the
    // picture below happens whether or not this worked.
    ok = WebPPictureImportRGBA(&pic, frames[k].data(), w * 4) &&
         WebPAnimEncoderAdd(enc, &pic, times[k], &config);
    WebPPictureFree(&pic);
  }
  WebPData out;
  // Makes the clear at the end harmless when nothing was assembled.
  WebPDataInit(&out);
  // A null frame marks the end of the last one, so times needs one entry more than frames: 0, 100,
  // 250 gives two frames lasting 100 and 150 ms.
  ok = ok && WebPAnimEncoderAdd(enc, nullptr, times.back(), nullptr) && WebPAnimEncoderAssemble(enc, &out);
  WebPAnimEncoderDelete(enc);
  // Copies the assembled bytes before they are released; any earlier failure yields an empty
  // string.
  std::string s = ok ? std::string(reinterpret_cast<const char*>(out.bytes), out.size) : std::string();
  WebPDataClear(&out);
  return s;
}
