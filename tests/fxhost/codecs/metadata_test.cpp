// tests/fxhost/codecs/metadata_test.cpp
// Metadata: each kind written into the input here, read back from the output; with
// --strip none of it.
#include "tests/fxhost/codecs/codecs_fixture.h"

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

}  // namespace
