// tests/fxhost/codecs/tiff_hostile_test.cpp
// TIFF layouts that once overran or exhausted fxhost's buffers, built small here:
// old-style JPEG of every kind, YCbCr 2x2-subsampled tiles and strips whose bands do
// not start at a tile, tall tiles over one row, thousands of planes. Each is read
// exactly as libtiff's own whole-page decode reads it, or as the samples written.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cstring>

#include "tests/fxhost/codecs/tiff_bytes.h"

namespace {

// libtiff's RGBA decode of the whole page as the output fxhost writes: grey or RGB.
Expected FromLibtiffRgba(const std::vector<uint8_t>& rgba, bool grey) {
  Expected e;
  e.photometric = grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
  e.samples = grey ? 1 : 3;
  for (size_t i = 0; i < rgba.size(); i += 4) e.data.insert(e.data.end(), &rgba[i], &rgba[i + (grey ? 1 : 3)]);
  return e;
}

// ---- old-style JPEG (compression 6): a JPEG stream that the directory points at

struct OldJpegKind {
  const char* name;
  int components;  // 1 grey, 3 YCbCr
  int width, height;
};

const OldJpegKind kOldJpegKinds[] = {
    {"grey", 1, 24, 20},
    {"grey_tall", 1, 16, 150},
    {"ycbcr_one_strip_of_many_rows", 3, 32, 150},
};

class OldJpeg : public Codecs, public ::testing::WithParamInterface<OldJpegKind> {};

TEST_P(OldJpeg, DecodesAsLibtiffDoes) {
  const OldJpegKind& k = GetParam();
  JpegPicture picture;
  picture.width = k.width;
  picture.height = k.height;
  picture.components = k.components;
  for (int y = 0; y < k.height; ++y)
    for (int x = 0; x < k.width; ++x)
      for (int c = 0; c < k.components; ++c)
        picture.samples.push_back(static_cast<uint8_t>((x * 9 + y * 5 + c * 80) % 256));
  WriteJpegFile(Path(L"stream.jpg"), picture);
  ASSERT_FALSE(HasFatalFailure());
  const std::string stream = ReadBytes(Path(L"stream.jpg"));
  TiffBytes file;
  const uint32_t at = file.AddData(stream), length = static_cast<uint32_t>(stream.size());
  const uint32_t w = static_cast<uint32_t>(k.width), h = static_cast<uint32_t>(k.height);
  std::vector<TiffEntry> entries = {{256, 3, {w}}, {257, 3, {h}}, {259, 3, {6}}, {273, 4, {at}},
                                    {277, 3, {static_cast<uint32_t>(k.components)}}, {278, 3, {h}},
                                    {279, 4, {length}}, {513, 4, {at}}, {514, 4, {length}}};
  if (k.components == 1) {
    entries.push_back({258, 3, {8}});
    entries.push_back({262, 3, {PHOTOMETRIC_MINISBLACK}});
  } else {
    entries.push_back({258, 3, {8, 8, 8}});
    entries.push_back({262, 3, {PHOTOMETRIC_YCBCR}});
    entries.push_back({530, 3, {2, 2}});
  }
  file.AddDirectory(entries);
  WriteBytes(Path(L"in.tif"), file.Bytes());
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ReadTiffRgba(Path(L"in.tif"), &rgba));
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", k.width, k.height, FromLibtiffRgba(rgba, k.components == 1));
}

INSTANTIATE_TEST_SUITE_P(Files, OldJpeg, ::testing::ValuesIn(kOldJpegKinds), CaseName<OldJpegKind>);

// ---- YCbCr 2x2-subsampled, uncompressed: blocks of four lumas and two chromas

TEST_F(Codecs, SubsampledYcbcrTilesAndStripsDecodeAsLibtiffDoes) {
  for (bool tiled : {true, false}) {
    SCOPED_TRACE(tiled ? "tiles of 16 x 48" : "strips of 48 rows");
    TIFF* tiff = TIFFOpenW(Path(L"in.tif").c_str(), "w");
    ASSERT_TRUE(tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 40u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 100u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    bool ok = true;
    if (tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, 48u);
      for (uint32_t t = 0; t < TIFFNumberOfTiles(tiff) && ok; ++t) {
        std::string data = Noise(static_cast<int>(TIFFTileSize(tiff)), static_cast<int>(t));
        ok = TIFFWriteEncodedTile(tiff, t, &data[0], static_cast<tmsize_t>(data.size())) >= 0;
      }
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 48u);
      for (uint32_t s = 0; s < TIFFNumberOfStrips(tiff) && ok; ++s) {
        std::string data = Noise(static_cast<int>(TIFFVStripSize(tiff, s == 2 ? 4 : 48)), static_cast<int>(s));
        ok = TIFFWriteEncodedStrip(tiff, s, &data[0], static_cast<tmsize_t>(data.size())) >= 0;
      }
    }
    ok = ok && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    ASSERT_TRUE(ok);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadTiffRgba(Path(L"in.tif"), &rgba));
    ProcessResult run = Posterize(L"in.tif", L"out.tif");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    ExpectWritten(L"out.tif", 40, 100, FromLibtiffRgba(rgba, false));
    DeleteFileW(Path(L"out.tif").c_str());
  }
}

// ---- sizes that wrapped in 32 bits, and buffers sized by tiles rather than rows

// Row bytes of a repeating pattern (deflated to a few bytes).
std::string PatternRow(size_t bytes, int seed) {
  std::string row;
  for (size_t i = 0; i < bytes; ++i) row.push_back(static_cast<char>((i * 7 + seed * 50) % 256));
  return row;
}

TEST_F(Codecs, OneRowInTallTilesIsReadWithinItsRows) {
  struct Case {
    const char* name;
    uint32_t width, samples, tileWidth;  // one row, tiles 65536 rows tall
  };
  for (const Case& c : {Case{"4096 x 1 RGB in one tile of 4096 x 65536", 4096, 3, 4096},
                        Case{"65536 x 1 grey in tiles of 4096 x 65536", 65536, 1, 4096}}) {
    SCOPED_TRACE(c.name);
    // Every tile holds the same row; only the first row of each is stored.
    const std::string row = PatternRow(static_cast<size_t>(c.tileWidth) * c.samples, 0);
    TiffBytes file;
    const std::string deflated = Deflated(row);
    const uint32_t at = file.AddData(deflated);
    const uint32_t tiles = c.width / c.tileWidth;
    std::vector<uint32_t> bits(c.samples, 8), offsets(tiles, at), counts(tiles, static_cast<uint32_t>(deflated.size()));
    file.AddDirectory({{256, 4, {c.width}}, {257, 3, {1}}, {258, 3, bits}, {259, 3, {COMPRESSION_ADOBE_DEFLATE}},
                       {262, 3, {c.samples == 3 ? 2u : 1u}}, {277, 3, {c.samples}}, {322, 4, {c.tileWidth}},
                       {323, 4, {65536}}, {324, 4, offsets}, {325, 4, counts}});
    WriteBytes(Path(L"in.tif"), file.Bytes());
    ProcessResult run = Posterize(L"in.tif", L"out.tif");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    Expected e;
    e.photometric = c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    e.samples = static_cast<int>(c.samples);
    for (uint32_t t = 0; t < tiles; ++t) e.data.insert(e.data.end(), row.begin(), row.end());
    ExpectWritten(L"out.tif", static_cast<int>(c.width), 1, e);
    DeleteFileW(Path(L"out.tif").c_str());
  }
}

TEST_F(Codecs, ThousandsOfPlanesAreReadOnlyAsFarAsTheColourNeeds) {
  // 65535 planar samples of 65538 x 1 (a row of all planes would pass 2^32 bytes);
  // only the three colour planes are stored, the rest point nowhere.
  const uint32_t width = 65538;
  TiffBytes file;
  std::vector<uint32_t> offsets, counts;
  std::vector<std::string> planes;
  for (int p = 0; p < 3; ++p) {
    planes.push_back(PatternRow(width, p));
    std::string deflated = Deflated(planes.back());
    offsets.push_back(file.AddData(deflated));
    counts.push_back(static_cast<uint32_t>(deflated.size()));
  }
  file.AddDirectory({{256, 4, {width}}, {257, 3, {1}}, {258, 3, {8}}, {259, 3, {COMPRESSION_ADOBE_DEFLATE}},
                     {262, 3, {PHOTOMETRIC_RGB}}, {273, 4, offsets}, {277, 3, {65535}}, {278, 3, {1}},
                     {279, 4, counts}, {284, 3, {PLANARCONFIG_SEPARATE}}});
  WriteBytes(Path(L"in.tif"), file.Bytes());
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 3;
  for (uint32_t x = 0; x < width; ++x)
    for (int p = 0; p < 3; ++p) e.data.push_back(static_cast<uint8_t>(planes[p][x]));
  ExpectWritten(L"out.tif", static_cast<int>(width), 1, e);
}

}  // namespace
