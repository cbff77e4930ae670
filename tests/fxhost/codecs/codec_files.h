// tests/fxhost/codecs/codec_files.h
// Image files for the fxhost tests made and read back through the codec libraries
// themselves (libpng, libjpeg-turbo, libtiff), with the metadata each can hold.
// Samples are kept as the files store them: RGB order, alpha last, interleaved.
#ifndef POSTER_TESTS_CODEC_FILES_H
#define POSTER_TESTS_CODEC_FILES_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// What a file says besides its pixels; empty fields are left out.
struct FileMetadata {
  std::vector<uint8_t> icc;
  std::vector<uint8_t> exif;  // TIFF header and IFD0, as in a JPEG's APP1 after "Exif\0\0"
  std::string exifDate;       // DateTimeOriginal of the Exif IFD (a TIFF's through libtiff)
  int orientation = 0;        // TIFF's tag (PNG and JPEG keep it in the Exif block)
  int resolutionUnit = 0;     // 0 none, 1 unknown/aspect, 2 inch, 3 centimetre
  double xResolution = 0, yResolution = 0;  // per unit
  int gamma = 0;              // PNG gAMA x 100000
  std::vector<int> chromaticities;  // PNG cHRM: eight values x 100000
  int srgbIntent = -1;
  std::vector<std::pair<std::string, std::string>> texts;  // PNG texts, TIFF description
  std::vector<std::string> comments;                       // JPEG COM markers
  // The XMP packet: PNG iTXt "XML:com.adobe.xmp", a JPEG's standard APP1 (read back
  // as stored, extended XMP not merged), TIFF tag 700.
  std::string xmp;
  // IPTC records: a JPEG's APP13 Photoshop resource 0x0404 (the first marker's), TIFF
  // tag 33723.
  std::string iptc;
  // JPEG only: further markers written as given (code, bytes after the length), after
  // the others, for damaged and unusual layouts; read back: the APP1 markers but Exif
  // and the standard XMP, and the APP13 markers.
  std::vector<std::pair<int, std::string>> markers;
};

// ---- PNG
struct PngPicture {
  int width = 0, height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlaced = false;
  // Rows as libpng takes them: samples at depth (16-bit big-endian), packed below 8.
  std::vector<uint8_t> rows;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> trns;     // palette alphas, or the one transparent grey/RGB as 16-bit values
  FileMetadata metadata;
};
void WritePngFile(const std::wstring& path, const PngPicture& picture);
// Reads back as stored (no transformations); false when libpng fails.
bool ReadPngFile(const std::wstring& path, PngPicture* picture);

// ---- JPEG
struct JpegPicture {
  int width = 0, height = 0;
  int components = 3;   // 1 grey, 3 RGB (stored YCbCr), 4 CMYK
  bool adobeInverted = false;  // CMYK stored inverted with an Adobe marker
  int quality = 90;
  int lumaH = 2, lumaV = 2;
  std::vector<uint8_t> samples;  // grey, RGB or CMYK interleaved
  FileMetadata metadata;
};
void WriteJpegFile(const std::wstring& path, const JpegPicture& picture);
// Decodes as libjpeg does (RGB, grey or CMYK as stored); quantisation table 0 and
// the luma sampling into the picture; false when libjpeg fails or warns.
bool ReadJpegFile(const std::wstring& path, JpegPicture* picture, std::vector<unsigned>* lumaTable = nullptr);
// The luminance table libjpeg makes for a quality.
std::vector<unsigned> LumaTableFor(int quality);

// ---- TIFF
struct TiffPage {
  int width = 0, height = 0;
  int bits = 8, samples = 1;
  int photometric = 1;  // PHOTOMETRIC_*
  int format = 1;       // SAMPLEFORMAT_*
  int planar = 1;       // PLANARCONFIG_*
  int extra = -1;       // EXTRASAMPLE_* of the one extra sample, -1: none
  int compression = 1;
  int predictor = 1;
  int tile = 0;         // tile width and length, 0: strips
  int rowsPerStrip = 0; // 0: libtiff's default
  bool jpegRgb = false; // JPEG compression of RGB as YCbCr
  bool bigEndian = false;  // of the whole file: taken from the first page
  bool bigTiff = false;    // of the whole file: taken from the first page
  int subfileType = -1;    // NewSubfileType, -1: a page when there are several
  double sMin = 0, sMax = 0;  // float range, when sMax > sMin
  std::vector<uint16_t> colormap;  // palette: 3 x 2^bits, red then green then blue
  // Samples interleaved in native byte order (chunky), rows packed to whole bytes.
  std::vector<uint8_t> data;
  FileMetadata metadata;
};
void WriteTiffFile(const std::wstring& path, const std::vector<TiffPage>& pages);
// Every page, samples as stored (chunky, 8-bit files only); false when libtiff fails.
bool ReadTiffFile(const std::wstring& path, std::vector<TiffPage>* pages);
// libtiff's own RGBA decode of page 0 (as RGBA bytes, rows in stored order).
bool ReadTiffRgba(const std::wstring& path, std::vector<uint8_t>* rgba);

// An animated WebP's frames as libwebp's animation decoder composes them; no frames
// when it does not decode.
struct WebpFrames {
  int width = 0, height = 0;
  int loopCount = -1;
  std::vector<int> timestamps;             // the end of each frame, in milliseconds
  std::vector<std::vector<uint8_t>> rgba;  // each the whole canvas
};
WebpFrames DecodeWebpFrames(const std::string& file);
// An animation through libwebp's animation encoder: frame k (RGBA, w x h) starts at
// times[k], the last time is the end; lossless or lossy; empty when it fails.
std::string EncodeWebpAnimation(const std::vector<std::vector<uint8_t>>& frames, int w, int h,
                                const std::vector<int>& times, int loopCount, bool lossless);

// A minimal valid ICC profile header of a colour space ("RGB ", "GRAY", "CMYK") with
// some tag bytes, size bytes in all.
std::vector<uint8_t> IccProfile(const char* space, size_t size);
// A little-endian Exif block whose IFD0 holds an orientation, a software text and the
// pointer to an Exif IFD with a DateTimeOriginal (19 characters).
std::vector<uint8_t> ExifBlock(int orientation, const std::string& software, const std::string& date);
int ExifOrientationOf(const std::vector<uint8_t>& exif);
std::string ExifDateOf(const std::vector<uint8_t>& exif);

#endif
