// tests/fxhost/codecs/tiff_hostile_test.cpp
// TIFF layouts that once overran or exhausted fxhost's buffers, built small here:
// old-style JPEG of every kind, YCbCr 2x2-subsampled tiles and strips whose bands do
// not start at a tile, tall tiles over one row, thousands of planes. Each is read
// exactly as libtiff's own whole-page decode reads it, or as the samples written.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <algorithm>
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
  int components;  // 1 grey, 3 YCbCr, 4 CMYK
  int width, height;
  bool tables;  // the tables in tags and the strip only the scan, else a whole stream
  bool rowsPerStrip;  // the tag given (else one strip by default)
};

const OldJpegKind kOldJpegKinds[] = {
    {"grey", 1, 24, 20, false, true},
    {"grey_tall", 1, 16, 150, false, true},
    {"ycbcr_one_strip_of_many_rows", 3, 32, 150, false, true},
    {"ycbcr_one_strip_without_rows_per_strip", 3, 40, 200, false, false},
    {"ycbcr_tables_in_tags", 3, 32, 150, true, true},
    {"ycbcr_tables_in_tags_without_rows_per_strip", 3, 24, 130, true, false},
    {"grey_tables_in_tags", 1, 24, 100, true, true},
    {"cmyk", 4, 16, 16, false, true},
};

// The parts of a baseline JPEG stream that old-style JPEG keeps in tags: each
// quantisation table (64 bytes), each Huffman table (16 counts and the values) by
// class, and the entropy-coded data after the scan header.
struct JpegParts {
  std::vector<std::string> quant, dc, ac;
  std::string scan;
};

JpegParts SplitJpeg(const std::string& j) {
  JpegParts parts;
  size_t at = 2;
  while (at + 4 <= j.size()) {
    const int marker = static_cast<uint8_t>(j[at + 1]);
    const size_t length = static_cast<uint8_t>(j[at + 2]) << 8 | static_cast<uint8_t>(j[at + 3]);
    const std::string body = j.substr(at + 4, length - 2);
    if (marker == 0xDB) {
      for (size_t p = 0; p + 65 <= body.size(); p += 65) parts.quant.push_back(body.substr(p + 1, 64));
    } else if (marker == 0xC4) {
      for (size_t p = 0; p + 17 <= body.size();) {
        size_t n = 0;
        for (int i = 1; i <= 16; ++i) n += static_cast<uint8_t>(body[p + i]);
        (body[p] >> 4 ? parts.ac : parts.dc).push_back(body.substr(p + 1, 16 + n));
        p += 17 + n;
      }
    } else if (marker == 0xDA) {
      parts.scan = j.substr(at + 2 + length, j.size() - (at + 2 + length) - 2);  // up to EOI
      break;
    }
    at += 2 + length;
  }
  return parts;
}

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
  const uint32_t w = static_cast<uint32_t>(k.width), h = static_cast<uint32_t>(k.height);
  std::vector<TiffEntry> entries = {{256, 3, {w}}, {257, 3, {h}}, {259, 3, {6}},
                                    {277, 3, {static_cast<uint32_t>(k.components)}}};
  if (k.rowsPerStrip) entries.push_back({278, 3, {h}});
  if (k.tables) {
    // libjpeg writes one quantisation table per kind of component and DC/AC tables
    // likewise: luma's for the first component, chroma's for the others.
    const JpegParts parts = SplitJpeg(stream);
    ASSERT_FALSE(parts.quant.empty() || parts.dc.empty() || parts.ac.empty() || parts.scan.empty());
    std::vector<uint32_t> quant, dc, ac;
    for (int c = 0; c < k.components; ++c) {
      const size_t t = c == 0 ? 0 : 1;
      quant.push_back(file.AddData(parts.quant[std::min(t, parts.quant.size() - 1)]));
      dc.push_back(file.AddData(parts.dc[std::min(t, parts.dc.size() - 1)]));
      ac.push_back(file.AddData(parts.ac[std::min(t, parts.ac.size() - 1)]));
    }
    const uint32_t scan = file.AddData(parts.scan);
    entries.insert(entries.end(), {{273, 4, {scan}}, {279, 4, {static_cast<uint32_t>(parts.scan.size())}},
                                   {512, 3, {1}}, {519, 4, quant}, {520, 4, dc}, {521, 4, ac}});
  } else {
    const uint32_t at = file.AddData(stream), length = static_cast<uint32_t>(stream.size());
    entries.insert(entries.end(), {{273, 4, {at}}, {279, 4, {length}}, {513, 4, {at}}, {514, 4, {length}}});
  }
  if (k.components == 1) {
    entries.push_back({258, 3, {8}});
    entries.push_back({262, 3, {PHOTOMETRIC_MINISBLACK}});
  } else if (k.components == 4) {
    entries.push_back({258, 3, {8, 8, 8, 8}});
    entries.push_back({262, 3, {PHOTOMETRIC_SEPARATED}});
  } else {
    entries.push_back({258, 3, {8, 8, 8}});
    entries.push_back({262, 3, {PHOTOMETRIC_YCBCR}});
    entries.push_back({530, 3, {2, 2}});
  }
  file.AddDirectory(entries);
  WriteBytes(Path(L"in.tif"), file.Bytes());
  std::vector<uint8_t> rgba;
  const bool decodes = ReadTiffRgba(Path(L"in.tif"), &rgba);
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  if (!decodes && k.components == 4) {
    // libtiff's old-style JPEG takes one or three components: refused in words.
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("in.tif"), std::string::npos) << run.err;
    return;
  }
  ASSERT_TRUE(decodes);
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
