// tests/fxhost/codecs/damaged_input_test.cpp
// Damaged files: an error that names the file and says damaged, and no output.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cwchar>

#include <png.h>

namespace {

// CutAndEndMarker appends FF D9, the JPEG end-of-image marker, after the cut, so the file still
// ends as a JPEG should although pixel data is gone.
enum class Damage { Cut, CutAndEndMarker, FlipByte };

struct DamageCase {
  const char* name;
  const wchar_t* file;  // in.png, in.jpg or in.tif
  Damage damage;
  // A negative value is a count of bytes back from the end: -12 removes a PNG's IEND chunk, which
  // is 4 bytes each of length, type and CRC.
  double at;            // where, as a share of the file
  const char* message;  // part of the message
};

const DamageCase kDamage[] = {
    {"png_cut_at_30_percent", L"in.png", Damage::Cut, 0.3, "damaged PNG data at row"},
    {"png_cut_at_80_percent", L"in.png", Damage::Cut, 0.8, "damaged PNG data at row"},
    {"png_cut_before_the_end_chunk", L"in.png", Damage::Cut, -12, "damaged PNG data after the pixels"},
    {"png_pixel_byte_changed", L"in.png", Damage::FlipByte, 0.5, "damaged PNG data"},
    {"jpeg_cut_at_30_percent", L"in.jpg", Damage::Cut, 0.3, "damaged or unsupported JPEG data at row"},
    {"jpeg_cut_at_90_percent", L"in.jpg", Damage::Cut, 0.9, "damaged or unsupported JPEG data at row"},
    {"jpeg_cut_with_end_marker", L"in.jpg", Damage::CutAndEndMarker, 0.6, "Corrupt JPEG data"},
    {"jpeg_cut_in_the_header", L"in.jpg", Damage::Cut, 0.01, "damaged or unsupported JPEG data"},
    {"tiff_cut_in_the_strips", L"in.tif", Damage::Cut, 0.5, "damaged TIFF data"},
    {"tiff_compressed_strip_changed", L"in.tif", Damage::FlipByte, 0.5, "damaged TIFF data"},
};

class Damaged : public Codecs, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, FailsWithTheFileAndTheDamage) {
  const DamageCase& c = GetParam();
  const int w = 64, h = 64;
  // 64 x 64 x 3 = 12288 bytes. Noise hardly compresses, so the PNG and JPEG data make up nearly
  // the whole file and the shares in the table land in it.
  std::string noise = Noise(w * h * 3, 7);
  std::wstring input = c.file;
  if (input == L"in.png") {
    PngPicture picture;
    picture.width = w;
    picture.height = h;
    picture.colourType = PNG_COLOR_TYPE_RGB;
    picture.rows.assign(noise.begin(), noise.end());
    WritePngFile(Path(input), picture);
  } else if (input == L"in.jpg") {
    JpegPicture picture;
    picture.width = w;
    picture.height = h;
    picture.samples.assign(noise.begin(), noise.end());
    WriteJpegFile(Path(input), picture);
  } else if (c.damage == Damage::Cut) {
    // Grey in one uncompressed strip: every tag value fits its directory entry, so
    // the directory can be moved in front of the cut.
    TiffPage page;
    page.width = w;
    page.height = h;
    // All rows in a single strip, so one cut shortens the only block of pixel data.
    page.rowsPerStrip = h;
    page.data.assign(noise.begin(), noise.begin() + w * h);
    WriteTiffFile(Path(input), {page});
  } else {
    TiffPage page;
    page.width = w;
    page.height = h;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_RGB;
    page.compression = COMPRESSION_LZW;
    page.rowsPerStrip = 64;
    // Smooth rows, so that LZW has codes to lose.
    for (int i = 0; i < w * h * 3; ++i) page.data.push_back(static_cast<uint8_t>(i / 97));
    WriteTiffFile(Path(input), {page});
  }
  // A fatal assertion in a helper leaves only that helper, so the test has to ask before it goes
  // on with the file.
  ASSERT_FALSE(HasFatalFailure());
  std::string bytes = ReadBytes(Path(input));
  // Adding the negative count wraps around in size_t and ends up below the size: 1000 bytes and
  // -12 give 988.
  size_t at = c.at < 0 ? bytes.size() + static_cast<long>(c.at) : static_cast<size_t>(bytes.size() * c.at);
  if (c.damage == Damage::FlipByte) {
    // The TIFF branch places its change by the file size and does not use the share from the
    // table.
    if (input == L"in.tif") {
      // The strip follows the 8-byte header; change bytes in its middle.
      for (size_t i = 0; i < 16; ++i) bytes[8 + (bytes.size() / 3) + i] ^= 0x5A;
    } else {
      bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    }
  } else if (input == L"in.tif") {
    // The strip cut at the share given, the directory (at the end) kept after it.
    size_t ifd = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
                 static_cast<uint8_t>(bytes[6]) << 16 | static_cast<size_t>(static_cast<uint8_t>(bytes[7])) << 24;
    // The cut has to come before the directory, or no pixel data would be lost.
    ASSERT_LT(at, ifd);
    // Copied out before the resize, which drops everything from the cut onwards.
    std::string directory = bytes.substr(ifd);
    bytes.resize(at);
    // Bytes 4 to 7 of a little-endian TIFF header hold the offset of the first directory, which
    // now starts right at the cut. Its entries still state the full strip, so reading the tags
    // works and reading the pixels does not.
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>(at >> (8 * b));
    bytes += directory;
  } else {
    bytes.resize(at);
    if (c.damage == Damage::CutAndEndMarker) bytes += "\xFF\xD9";
  }
  WriteBytes(Path(input), bytes);
  ASSERT_FALSE(HasFatalFailure());

  ProcessResult run = Posterize(input, L"out.tif");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // Copying character by character is enough because the file names in the table are plain ASCII.
  std::string name(input.begin(), input.end());
  EXPECT_NE(run.err.find(name), std::string::npos) << "the message names the file: " << run.err;
  // The folder must hold the input alone, so a partly written out.tif fails the test too.
  EXPECT_EQ(Files(), std::vector<std::wstring>{input}) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(kDamage), CaseName<DamageCase>);

// Files the system's component decodes: the reason in words, never a bare code.
TEST_F(Codecs, DamagedSystemDecodedFilesAreReportedInWords) {
  std::vector<uint8_t> pixels(48 * 48 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13);
  WriteWicFile(Path(L"whole.bmp"), GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 48, 48, pixels);
  ASSERT_FALSE(HasFatalFailure());
  std::string bmp = ReadBytes(Path(L"whole.bmp"));
  WriteBytes(Path(L"cut.bmp"), bmp.substr(0, bmp.size() * 6 / 10));
  // The length is passed because the literal holds zero bytes, at the first of which a plain
  // conversion would stop. The header announces a two-colour table, which takes the first six junk
  // bytes; the rest starts no valid GIF block.
  WriteBytes(Path(L"bad.gif"), std::string("GIF89a\x10\x00\x10\x00\x80\x00\x00junkjunk", 21));
  ASSERT_FALSE(HasFatalFailure());
  for (const wchar_t* input : {L"cut.bmp", L"bad.gif"}) {
    std::string name(input, input + wcslen(input));
    SCOPED_TRACE(name);
    ProcessResult run = Posterize(input, L"out.tif");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    // Neither a hexadecimal code nor the generic failure text may reach the user.
    EXPECT_EQ(run.err.find("0x"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Call failed"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"bad.gif", L"cut.bmp", L"whole.bmp"}));
}

}  // namespace
