// host/fxhost/tiff/tiff_metadata.cpp
#include "host/fxhost/tiff/tiff_metadata.h"

#include <cstdio>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/image/exif_ifd.h"
#include "host/fxhost/image/metadata_bound.h"

namespace {

// The Exif IFD of the current directory as an Exif block (with the orientation), read
// from the file's own bytes, its values within the metadata bound of the file's size.
std::vector<uint8_t> ExifOf(TIFF* tiff, const std::wstring& path, int orientation) {
  toff_t offset = 0;
  if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &offset) != 1 || offset == 0) return {};
  InputFile file(path);
  ReadAt read = [&file](uint64_t at, size_t size, uint8_t* out) {
    return file.Seek(at) && fread(out, 1, size, file.Get()) == size;
  };
  size_t leftOut = 0;
  std::vector<ExifEntry> entries = ReadIfdEntries(read, TIFFIsBigEndian(tiff) == 0, offset,
                                                  TIFFIsBigTIFF(tiff) != 0, &leftOut);
  if (leftOut) {
    ImageMetadata sized;
    sized.sourceBytes = file.Size();
    WarnAbout(path, MetadataBoundNote(std::to_wstring(leftOut) + L" Exif values", sized));
  }
  if (entries.empty()) return {};
  return ExifBlockOf(entries, orientation);
}

}  // namespace

void KeepMetadata(TIFF* tiff, const std::wstring& path, Image* image) {
  ImageMetadata& m = image->metadata;
  m.sourceBytes = InputFile(path).Size();
  uint32_t iccLength = 0;
  void* icc = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc) == 1 && icc && iccLength)
    m.icc.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccLength);
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) == 1 &&
      TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) == 1 && x > 0 && y > 0) {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    m.hasResolution = true;
    m.xResolution = x;
    m.yResolution = y;
    m.unit = unit == RESUNIT_CENTIMETER ? ResolutionUnit::Centimetre
             : unit == RESUNIT_NONE     ? ResolutionUnit::None
                                        : ResolutionUnit::Inch;
  }
  uint16_t orientation = 0;
  if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) == 1 && orientation >= 1 &&
      orientation <= 8)
    m.orientation = orientation;
  m.exif = ExifOf(tiff, path, m.orientation);
  char* description = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) == 1 && description)
    m.texts.push_back({"Description", description});
  uint16_t compression = COMPRESSION_NONE, predictor = PREDICTOR_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
  image->tiff.compression = compression;
  image->tiff.predictor = predictor;
}
