// tests/fxhost/codecs/metadata_test.cpp
// Metadata: each kind written into the input here, read back from the output; with
// --strip none of it.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cstring>
#include <functional>

#include <png.h>

namespace {

struct MetadataCase {
  const char* name;
  const wchar_t* input;
  const wchar_t* output;
  FileMetadata given;    // written into the input
  FileMetadata carried;  // what the output must hold (without --strip)
  bool bigEndianTiff = false;
};

FileMetadata Make(const std::function<void(FileMetadata*)>& fill) {
  FileMetadata m;
  fill(&m);
  return m;
}

const char kDate[] = "2023:06:14 18:02:33";
const std::vector<uint8_t> kExif = ExifBlock(6, "camera firmware 1.0", kDate);

const MetadataCase kMetadata[] = {
    {"png_profile", L"in.png", L"out.png", Make([](FileMetadata* m) { m->icc = IccProfile("RGB ", 600); }),
     Make([](FileMetadata* m) { m->icc = IccProfile("RGB ", 600); })},
    {"png_colour_chunks_and_text", L"in.png", L"out.png",
     Make([](FileMetadata* m) {
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->texts = {{"Title", "Harbour at dusk"}, {"Author", "A. Photographer"}};
     }),
     Make([](FileMetadata* m) {
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->texts = {{"Title", "Harbour at dusk"}, {"Author", "A. Photographer"}};
     })},
    {"png_srgb_resolution_exif", L"in.png", L"out.png",
     Make([](FileMetadata* m) {
       m->srgbIntent = 1;
       m->resolutionUnit = 3;
       m->xResolution = 11811;  // 300 dpi
       m->yResolution = 5906;
       m->exif = kExif;
     }),
     Make([](FileMetadata* m) {
       m->srgbIntent = 1;
       // libpng gives sRGB's own gamma and end points with it.
       m->gamma = 45455;
       m->chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
       m->resolutionUnit = 3;
       m->xResolution = 11811;
       m->yResolution = 5906;
       m->exif = kExif;
     })},
    {"jpeg_to_jpeg", L"in.jpg", L"out.jpg",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 70000);  // more than one marker
       m->exif = kExif;
       m->comments = {"first comment", "second comment"};
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 150;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 70000);
       m->exif = kExif;
       m->orientation = 6;  // in the Exif block
       m->comments = {"first comment", "second comment"};
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 150;
     })},
    {"jpeg_to_png", L"in.jpg", L"out.png",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       m->comments = {"a comment"};
       m->resolutionUnit = 3;
       m->xResolution = 100;
       m->yResolution = 100;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       m->texts = {{"Comment", "a comment"}};
       m->resolutionUnit = 3;
       m->xResolution = 10000;
       m->yResolution = 10000;
     })},
    {"jpeg_to_tiff", L"in.jpg", L"out.tif",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->exif = kExif;
       m->resolutionUnit = 2;
       m->xResolution = 240;
       m->yResolution = 240;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 300);
       m->orientation = 6;
       m->exifDate = kDate;  // the Exif IFD as the TIFF's own
       m->resolutionUnit = 2;
       m->xResolution = 240;
       m->yResolution = 240;
     })},
    {"tiff_to_tiff", L"in.tif", L"out.tif",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 8;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 118;
       m->yResolution = 59;
       m->texts = {{"Description", "scanned page"}};
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 8;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 118;
       m->yResolution = 59;
       m->texts = {{"Description", "scanned page"}};
     })},
    {"tiff_to_jpeg", L"in.tif", L"out.jpg",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 3;
       m->exifDate = kDate;
       m->resolutionUnit = 2;
       m->xResolution = 72;
       m->yResolution = 72;
     }),
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 500);
       m->orientation = 3;
       m->exifDate = kDate;  // as an Exif block
       m->resolutionUnit = 2;
       m->xResolution = 72;
       m->yResolution = 72;
     })},
    {"big_endian_tiff_to_jpeg", L"in.tif", L"out.jpg",
     Make([](FileMetadata* m) {
       m->orientation = 5;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 40;
       m->yResolution = 40;
     }),
     Make([](FileMetadata* m) {
       m->orientation = 5;
       m->exifDate = kDate;
       m->resolutionUnit = 3;
       m->xResolution = 40;
       m->yResolution = 40;
     }),
     true},
};

bool EndsWith(const std::wstring& s, const wchar_t* end) {
  std::wstring e = end;
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

class Metadata : public Codecs, public ::testing::WithParamInterface<MetadataCase> {
 protected:
  void WriteInput(const MetadataCase& c) {
    const int w = 6, h = 4;
    if (EndsWith(c.input, L".png")) {
      PngPicture picture;
      picture.width = w;
      picture.height = h;
      picture.colourType = PNG_COLOR_TYPE_RGB;
      for (int i = 0; i < w * h * 3; ++i) picture.rows.push_back(static_cast<uint8_t>(i * 11));
      picture.metadata = c.given;
      WritePngFile(Path(c.input), picture);
    } else if (EndsWith(c.input, L".jpg")) {
      JpegPicture picture;
      picture.width = w;
      picture.height = h;
      for (int i = 0; i < w * h * 3; ++i) picture.samples.push_back(static_cast<uint8_t>(i * 11));
      picture.metadata = c.given;
      WriteJpegFile(Path(c.input), picture);
    } else {
      TiffPage page;
      page.width = w;
      page.height = h;
      page.samples = 3;
      page.photometric = PHOTOMETRIC_RGB;
      for (int i = 0; i < w * h * 3; ++i) page.data.push_back(static_cast<uint8_t>(i * 11));
      page.metadata = c.given;
      page.bigEndian = c.bigEndianTiff;
      WriteTiffFile(Path(c.input), {page});
    }
  }

  FileMetadata ReadOutput(const std::wstring& output) {
    if (EndsWith(output, L".png")) {
      PngPicture picture;
      EXPECT_TRUE(ReadPngFile(Path(output), &picture));
      picture.metadata.exifDate = ExifDateOf(picture.metadata.exif);
      return picture.metadata;
    }
    if (EndsWith(output, L".jpg")) {
      JpegPicture picture;
      EXPECT_TRUE(ReadJpegFile(Path(output), &picture));
      // The orientation of a JPEG is in its Exif block.
      picture.metadata.orientation = ExifOrientationOf(picture.metadata.exif);
      picture.metadata.exifDate = ExifDateOf(picture.metadata.exif);
      return picture.metadata;
    }
    std::vector<TiffPage> pages;
    EXPECT_TRUE(ReadTiffFile(Path(output), &pages));
    return pages.empty() ? FileMetadata() : pages[0].metadata;
  }
};

void ExpectSame(const FileMetadata& got, const FileMetadata& want, bool jpegExifOrientationOnly) {
  EXPECT_EQ(got.icc, want.icc) << "ICC profile";
  if (!jpegExifOrientationOnly) {
    EXPECT_EQ(got.exif, want.exif) << "Exif";
  }
  EXPECT_EQ(got.orientation, want.orientation) << "orientation";
  EXPECT_EQ(got.exifDate, want.exifDate) << "Exif IFD";
  EXPECT_EQ(got.resolutionUnit, want.resolutionUnit) << "resolution unit";
  EXPECT_NEAR(got.xResolution, want.xResolution, 0.01) << "x resolution";
  EXPECT_NEAR(got.yResolution, want.yResolution, 0.01) << "y resolution";
  EXPECT_EQ(got.gamma, want.gamma) << "gAMA";
  EXPECT_EQ(got.chromaticities, want.chromaticities) << "cHRM";
  EXPECT_EQ(got.srgbIntent, want.srgbIntent) << "sRGB";
  EXPECT_EQ(got.texts, want.texts) << "texts";
  EXPECT_EQ(got.comments, want.comments) << "comments";
}

TEST_P(Metadata, IsCarriedOverAndStripDropsIt) {
  const MetadataCase& c = GetParam();
  WriteInput(c);
  ASSERT_FALSE(HasFatalFailure());
  bool exifMadeHere = c.given.exif.empty() && c.carried.orientation && EndsWith(c.output, L".jpg");
  ProcessResult run = Posterize(c.input, c.output);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  {
    SCOPED_TRACE("kept");
    FileMetadata want = c.carried;
    if (want.exifDate.empty()) want.exifDate = ExifDateOf(want.exif);
    FileMetadata got = ReadOutput(c.output);
    ExpectSame(got, want, exifMadeHere);
  }
  ProcessResult stripped = Posterize(c.input, L"stripped" + std::wstring(c.output).substr(3),
                                     {L"--levels", L"256", L"--strip"});
  ASSERT_EQ(stripped.exitCode, 0u) << stripped.err;
  {
    SCOPED_TRACE("stripped");
    FileMetadata got = ReadOutput(L"stripped" + std::wstring(c.output).substr(3));
    // A JPEG always carries libjpeg's JFIF header (aspect ratio only).
    ExpectSame(got, FileMetadata(), false);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Metadata, ::testing::ValuesIn(kMetadata), CaseName<MetadataCase>);

// ---- Texts keep their kind: Latin-1 tEXt (zTXt when long) and UTF-8 iTXt with its
// language tag and translated keyword.

struct PngTextChunk {
  int compression;  // PNG_TEXT_COMPRESSION_NONE, _zTXt, PNG_ITXT_COMPRESSION_NONE, _zTXt
  std::string key, text, lang, langKey;
  bool operator==(const PngTextChunk& o) const {
    return compression == o.compression && key == o.key && text == o.text && lang == o.lang &&
           langKey == o.langKey;
  }
};

void PngQuiet(png_structp, png_const_charp) {}
void PngJump(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The libpng calls of WritePngWithTexts (no objects with destructors: libpng jumps).
bool WriteTextsBody(png_structp png, png_infop info, FILE* file, png_text* texts, int count,
                    const char* noise) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, 20, 20, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, texts, count);
  png_write_info(png, info);
  for (int y = 0; y < 20; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(noise + y * 60));
  png_write_end(png, info);
  return true;
}

// A 20 x 20 RGB noise PNG with the texts (libpng compresses the zTXt kinds).
bool WritePngWithTexts(const std::wstring& path, const std::vector<PngTextChunk>& chunks) {
  std::vector<png_text> texts(chunks.size());
  for (size_t i = 0; i < chunks.size(); ++i) {
    memset(&texts[i], 0, sizeof texts[i]);
    texts[i].compression = chunks[i].compression;
    texts[i].key = const_cast<char*>(chunks[i].key.c_str());
    texts[i].text = const_cast<char*>(chunks[i].text.c_str());
    texts[i].lang = const_cast<char*>(chunks[i].lang.c_str());
    texts[i].lang_key = const_cast<char*>(chunks[i].langKey.c_str());
  }
  std::string noise = Noise(20 * 20 * 3, 9);
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngJump, PngQuiet);
  png_infop info = png_create_info_struct(png);
  bool ok = WriteTextsBody(png, info, file, texts.data(), static_cast<int>(texts.size()), noise.data());
  png_destroy_write_struct(&png, &info);
  fclose(file);
  return ok;
}

bool ReadPngTexts(const std::wstring& path, std::vector<PngTextChunk>* chunks) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngJump, PngQuiet);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_textp texts = nullptr;
    int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
      const png_text& t = texts[i];
      bool itxt = t.compression >= PNG_ITXT_COMPRESSION_NONE;
      chunks->push_back({t.compression, t.key,
                         std::string(t.text, itxt ? t.itxt_length : t.text_length),
                         itxt && t.lang ? t.lang : "", itxt && t.lang_key ? t.lang_key : ""});
    }
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(file);
  return ok;
}

TEST_F(Codecs, PngTextsKeepTheirKindAndEncoding) {
  const std::string longText(3000, 'x');
  const std::vector<PngTextChunk> given = {
      {PNG_ITXT_COMPRESSION_NONE, "Title", "Stra\xC3\x9F" "e am Meer \xE2\x98\x80", "de-DE", "Titel"},
      {PNG_TEXT_COMPRESSION_NONE, "Author", "Zo\xEB M\xFCller", "", ""},  // Latin-1
      {PNG_ITXT_COMPRESSION_NONE, "Comment", "\xE6\x97\xA5\xE6\x9C\xAC", "", ""},
      {PNG_ITXT_COMPRESSION_zTXt, "Description", "\xC3\xA9t\xC3\xA9 " + longText, "fr", "R\xC3\xA9sum\xC3\xA9"},
      {PNG_TEXT_COMPRESSION_zTXt, "Disclaimer", longText, "", ""},
  };
  ASSERT_TRUE(WritePngWithTexts(Path(L"in.png"), given));
  ProcessResult run = Posterize(L"in.png", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<PngTextChunk> got;
  ASSERT_TRUE(ReadPngTexts(Path(L"out.png"), &got));
  ASSERT_EQ(got.size(), given.size());
  for (size_t i = 0; i < given.size(); ++i) {
    SCOPED_TRACE(given[i].key);
    EXPECT_EQ(got[i].compression, given[i].compression);
    EXPECT_EQ(got[i].key, given[i].key);
    EXPECT_EQ(got[i].text, given[i].text);
    EXPECT_EQ(got[i].lang, given[i].lang);
    EXPECT_EQ(got[i].langKey, given[i].langKey);
  }
}

// ---- What an output type cannot hold is left out with a warning, never written so that
// it cannot be read back.

struct UnwritableCase {
  const char* name;
  const wchar_t* output;
  FileMetadata given;  // in the input
  const char* message;
  FileMetadata carried;
  bool grey = false;  // the input grey, else RGB
  const wchar_t* input = L"in.tif";
};

const UnwritableCase kUnwritable[] = {
    {"resolution_beyond_png_range", L"out.png",
     Make([](FileMetadata* m) {
       m->resolutionUnit = 2;
       m->xResolution = 60e6;  // 60 million dpi: 2.4e9 per metre
       m->yResolution = 60e6;
       m->texts = {{"Description", "kept"}};
     }),
     "the resolution left out",
     Make([](FileMetadata* m) { m->texts = {{"Description", "kept"}}; })},
    {"profile_beyond_255_jpeg_markers", L"out.jpg",
     Make([](FileMetadata* m) {
       m->icc = IccProfile("RGB ", 255 * 65519 + 1);
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 300;
     }),
     "the ICC profile (16707346 bytes) left out",
     Make([](FileMetadata* m) {
       m->resolutionUnit = 2;
       m->xResolution = 300;
       m->yResolution = 300;
     })},
    // libpng refuses an RGB profile for grey pixels as a benign error.
    {"rgb_profile_on_grey_png", L"out.png", Make([](FileMetadata* m) { m->icc = IccProfile("RGB ", 500); }),
     "not permitted on grayscale PNG (not written)", FileMetadata(), true},
    {"comment_beyond_one_jpeg_marker", L"out.jpg",
     Make([](FileMetadata* m) { m->texts = {{"Comment", "short"}, {"Comment", std::string(70000, 'c')}}; }),
     "a comment (70000 bytes) left out", Make([](FileMetadata* m) { m->comments = {"short"}; }), false,
     L"in.png"},
};

class Unwritable : public Codecs, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(Unwritable, IsLeftOutWithAWarning) {
  const UnwritableCase& c = GetParam();
  TiffPage page;
  page.width = 24;
  page.height = 16;
  page.samples = c.grey ? 1 : 3;
  page.photometric = c.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
  std::string noise = Noise(page.width * page.height * page.samples, 4);
  page.data.assign(noise.begin(), noise.end());
  page.metadata = c.given;
  if (EndsWith(c.input, L".png")) {
    PngPicture in;
    in.width = page.width;
    in.height = page.height;
    in.colourType = c.grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
    in.rows = page.data;
    in.metadata = c.given;
    WritePngFile(Path(c.input), in);
  } else {
    WriteTiffFile(Path(c.input), {page});
  }
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(c.input, c.output);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  FileMetadata got;
  if (EndsWith(c.output, L".png")) {
    PngPicture out;
    ASSERT_TRUE(ReadPngFile(Path(c.output), &out));
    EXPECT_EQ(out.rows, page.data);
    got = out.metadata;  // the TIFF's description as a text of that keyword
  } else {
    JpegPicture out;
    ASSERT_TRUE(ReadJpegFile(Path(c.output), &out)) << "the output reads back without warnings";
    EXPECT_EQ(out.width, page.width);
    got = out.metadata;
  }
  EXPECT_EQ(got.icc, c.carried.icc);
  EXPECT_EQ(got.resolutionUnit, c.carried.resolutionUnit);
  EXPECT_NEAR(got.xResolution, c.carried.xResolution, 0.01);
  EXPECT_EQ(got.texts, c.carried.texts);
  EXPECT_EQ(got.comments, c.carried.comments);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Unwritable, ::testing::ValuesIn(kUnwritable), CaseName<UnwritableCase>);

// ---- Exif blocks built here, little-endian.

void Le16(std::vector<uint8_t>* b, unsigned v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(std::vector<uint8_t>* b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Entry(std::vector<uint8_t>* b, unsigned tag, unsigned type, uint32_t count, uint32_t value) {
  Le16(b, tag);
  Le16(b, type);
  Le32(b, count);
  Le32(b, value);
}

// IFD0 with XResolution, YResolution (rationals after it) and ResolutionUnit.
std::vector<uint8_t> ExifWithResolution(uint32_t x, uint32_t y, unsigned unit) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const uint32_t values = 8 + 2 + 3 * 12 + 4;
  Le16(&b, 3);
  Entry(&b, 0x011A, 5, 1, values);
  Entry(&b, 0x011B, 5, 1, values + 8);
  Entry(&b, 0x0128, 3, 1, unit);
  Le32(&b, 0);
  for (uint32_t v : {x, 1u, y, 1u}) Le32(&b, v);
  return b;
}

TEST_F(Codecs, JpegWithoutJfifDensityTakesTheExifResolution) {
  struct ResolutionCase {
    const char* name;
    int jfifUnit;  // FileMetadata's: 0 none (aspect ratio only)
    std::vector<uint8_t> exif;
    int unit;      // TIFF's resolution unit of the output; 0: none
    double x, y;
  };
  const ResolutionCase cases[] = {
      {"inch", 0, ExifWithResolution(300, 200, 2), 2, 300, 200},
      {"centimetre", 0, ExifWithResolution(118, 118, 3), 3, 118, 118},
      {"jfif_density_wins", 2, ExifWithResolution(300, 300, 2), 2, 72, 72},
  };
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    JpegPicture in;
    in.width = 16;
    in.height = 8;
    in.samples.assign(16 * 8 * 3, 128);
    in.metadata.exif = c.exif;
    in.metadata.resolutionUnit = c.jfifUnit;
    in.metadata.xResolution = in.metadata.yResolution = c.jfifUnit ? 72 : 0;
    WriteJpegFile(Path(L"in.jpg"), in);
    ASSERT_FALSE(HasFatalFailure());
    ProcessResult run = Posterize(L"in.jpg", L"out.tif", {L"--levels", L"256", L"--overwrite"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &pages));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].metadata.resolutionUnit, c.unit);
    EXPECT_NEAR(pages[0].metadata.xResolution, c.x, 0.01);
    EXPECT_NEAR(pages[0].metadata.yResolution, c.y, 0.01);
  }
}

// ---- The bound on metadata as a whole: min(16 MiB, 4 x the input's size + 64 KiB).

// An Exif block whose Exif IFD has entries entries all pointing at one value of
// valueBytes bytes.
std::vector<uint8_t> SharedValueExif(unsigned entries, uint32_t valueBytes) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const uint32_t exifAt = 8 + 2 + 12 + 4, valueAt = exifAt + 2 + entries * 12 + 4;
  Le16(&b, 1);
  Entry(&b, 0x8769, 4, 1, exifAt);
  Le32(&b, 0);
  Le16(&b, entries);
  for (unsigned i = 0; i < entries; ++i) Entry(&b, 0xA000 + 16 + i, 7, valueBytes, valueAt);
  Le32(&b, 0);
  for (uint32_t i = 0; i < valueBytes; ++i) b.push_back(static_cast<uint8_t>(i * 13));
  return b;
}

// An 8 x 8 grey TIFF made byte by byte whose Exif IFD has entries entries all pointing
// at one value of valueBytes bytes (libtiff would write the value once per entry).
std::string TiffWithSharedExifValue(unsigned entries, uint32_t valueBytes) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const uint32_t ifd0 = 8, pixelsAt = ifd0 + 2 + 10 * 12 + 4, exifAt = pixelsAt + 64;
  const uint32_t valueAt = exifAt + 2 + entries * 12 + 4;
  Le16(&b, 10);
  Entry(&b, 256, 3, 1, 8);      // width
  Entry(&b, 257, 3, 1, 8);      // length
  Entry(&b, 258, 3, 1, 8);      // bits per sample
  Entry(&b, 259, 3, 1, 1);      // no compression
  Entry(&b, 262, 3, 1, 1);      // min-is-black
  Entry(&b, 273, 4, 1, pixelsAt);
  Entry(&b, 277, 3, 1, 1);      // samples per pixel
  Entry(&b, 278, 3, 1, 8);      // rows per strip
  Entry(&b, 279, 4, 1, 64);     // strip byte count
  Entry(&b, 34665, 4, 1, exifAt);
  Le32(&b, 0);
  for (int i = 0; i < 64; ++i) b.push_back(static_cast<uint8_t>(i * 4));
  Le16(&b, entries);
  for (unsigned i = 0; i < entries; ++i) Entry(&b, 0xA000 + 16 + i, 7, valueBytes, valueAt);
  Le32(&b, 0);
  for (uint32_t i = 0; i < valueBytes; ++i) b.push_back(static_cast<uint8_t>(i * 13));
  return std::string(b.begin(), b.end());
}

struct BoundCase {
  const char* name;
  const wchar_t* input;
  const wchar_t* output;
  const char* message;  // on stderr; nullptr: not checked
};

const BoundCase kBound[] = {
    // 1,000 entries x 50,000 bytes in one APP1: 50 MB as a TIFF's Exif IFD.
    {"jpeg_exif_to_tiff", L"in.jpg", L"out.tif", "Exif entries"},
    // 1,000 entries x 64 KiB from a 78 KB file: 65 MB in any output.
    {"tiff_exif_to_tiff", L"in.tif", L"out.tif", nullptr},
    {"tiff_exif_to_png", L"in.tif", L"out.png", nullptr},
    // Beyond one APP1 marker even within the bound: left out with a warning.
    {"tiff_exif_to_jpeg", L"in.tif", L"out.jpg", "the Exif data"},
};

class MetadataBound : public Codecs, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(MetadataBound, SharedExifValuesDoNotMultiplyTheOutput) {
  const BoundCase& c = GetParam();
  const int w = 48, h = 32;
  if (EndsWith(c.input, L".jpg")) {
    JpegPicture in;
    in.width = w;
    in.height = h;
    in.samples.assign(w * h * 3, 90);
    in.metadata.exif = SharedValueExif(1000, 50000);
    WriteJpegFile(Path(c.input), in);
  } else {
    WriteBytes(Path(c.input), TiffWithSharedExifValue(1000, 65536));
  }
  ASSERT_FALSE(HasFatalFailure());
  const uint64_t inputBytes = ReadBytes(Path(c.input)).size();
  ProcessResult run = Posterize(c.input, c.output);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  if (c.message) {
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("left out"), std::string::npos) << run.err;
  }
  // The pixels (at most 48 x 32 x 3 bytes uncompressed), the file's own structure
  // and metadata within the bound.
  const uint64_t bound = 4 * inputBytes + 64 * 1024;
  const uint64_t outputBytes = ReadBytes(Path(c.output)).size();
  EXPECT_LT(outputBytes, bound + w * h * 3 + 16 * 1024) << "input " << inputBytes << " bytes";
  // The output reads back.
  if (EndsWith(c.output, L".tif")) {
    std::vector<TiffPage> pages;
    EXPECT_TRUE(ReadTiffFile(Path(c.output), &pages));
  } else if (EndsWith(c.output, L".png")) {
    PngPicture out;
    EXPECT_TRUE(ReadPngFile(Path(c.output), &out));
  } else {
    JpegPicture out;
    EXPECT_TRUE(ReadJpegFile(Path(c.output), &out));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MetadataBound, ::testing::ValuesIn(kBound), CaseName<BoundCase>);

}  // namespace

namespace {

// Compressed texts that inflate far beyond the bound are left out while the file is
// read, not held in memory first: 16 zTXt chunks of 1 MiB each from a file of some KB.
TEST_F(Codecs, PngTextsInflatingBeyondTheBoundAreLeftOutWhenRead) {
  std::vector<PngTextChunk> bombs;
  for (int i = 0; i < 16; ++i)
    bombs.push_back({PNG_TEXT_COMPRESSION_zTXt, "Bomb" + std::to_string(i), std::string(1 << 20, 'x'), "", ""});
  bombs.push_back({PNG_TEXT_COMPRESSION_NONE, "Title", "kept", "", ""});
  ASSERT_TRUE(WritePngWithTexts(Path(L"in.png"), bombs));
  ASSERT_LT(ReadBytes(Path(L"in.png")).size(), 64u * 1024);
  ProcessResult run = Posterize(L"in.png", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find("zTXt"), std::string::npos) << run.err;
  std::vector<PngTextChunk> got;
  ASSERT_TRUE(ReadPngTexts(Path(L"out.png"), &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].key, "Title");
}

}  // namespace
