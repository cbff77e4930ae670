// host/fxhost/tiff/tiff_metadata.cpp
#include "host/fxhost/tiff/tiff_metadata.h"

#include <algorithm>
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

// The field type the current directory's entry of tag has in the file; 0 when it has
// none or it cannot be read.
uint16_t StoredType(TIFF* tiff, InputFile* file, uint16_t tag) {
  const bool big = TIFFIsBigTIFF(tiff) != 0, little = TIFFIsBigEndian(tiff) == 0;
  auto get = [little](const uint8_t* p, int size) {
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(little ? p[i] : p[size - 1 - i]) << (8 * i);
    return v;
  };
  const uint64_t directory = TIFFCurrentDirOffset(tiff);
  const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
  uint8_t bytes[20];
  if (!file->Seek(directory) || fread(bytes, 1, countBytes, file->Get()) != static_cast<size_t>(countBytes))
    return 0;
  const uint64_t count = get(bytes, countBytes);
  for (uint64_t i = 0; i < count && i < 65536; ++i) {
    if (fread(bytes, 1, entryBytes, file->Get()) != static_cast<size_t>(entryBytes)) return 0;
    if (get(bytes, 2) == tag) return static_cast<uint16_t>(get(bytes + 2, 2));
  }
  return 0;
}

// A tag's bytes as libtiff reads them (XMP, IPTC), empty when the directory has none or
// when they alone would pass the metadata bound of the file's size.
std::vector<uint8_t> TagBytes(TIFF* tiff, uint32_t tag, const std::wstring& path,
                              const ImageMetadata& m, const wchar_t* piece) {
  uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(tiff, tag, &count, &data) != 1 || !data || !count) return {};
  if (count > MetadataLimitFor(m.sourceBytes)) {
    WarnAbout(path, MetadataBoundNote(std::wstring(piece) + L" (" + std::to_wstring(count) + L" bytes)", m));
    return {};
  }
  return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + count);
}

// The IPTC records in the order the file stores them. Many writers give tag 33723 the
// type LONG; libtiff then hands out its bytes as longs in the machine's byte order,
// which for a file of the other byte order reverses each four, put back here.
std::vector<uint8_t> IptcOf(TIFF* tiff, const std::wstring& path, const ImageMetadata& m) {
  std::vector<uint8_t> iptc = TagBytes(tiff, TIFFTAG_RICHTIFFIPTC, path, m, L"the IPTC data");
  if (iptc.empty() || !TIFFIsByteSwapped(tiff)) return iptc;
  InputFile file(path);
  if (StoredType(tiff, &file, TIFFTAG_RICHTIFFIPTC) == TIFF_LONG)
    for (size_t at = 0; at + 4 <= iptc.size(); at += 4) std::reverse(iptc.begin() + at, iptc.begin() + at + 4);
  return iptc;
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
  m.xmp = TagBytes(tiff, TIFFTAG_XMLPACKET, path, m, L"the XMP packet");
  m.iptc = IptcOf(tiff, path, m);
  char* description = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) == 1 && description)
    m.texts.push_back({"Description", description});
  uint16_t compression = COMPRESSION_NONE, predictor = PREDICTOR_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
  image->tiff.compression = compression;
  image->tiff.predictor = predictor;
}
