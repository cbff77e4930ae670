// tests/fxhost/codecs/tiff_exact_test.cpp
// TIFF sample kinds beyond the common ones, each against values worked out here from
// the samples written: 24-bit and 64-bit integers in either byte order, signed
// integers (the signed range mapped linearly onto 0..255), 16- and 24-bit floats,
// associated alpha undone at the file's precision, CIE Lab to sRGB; overviews that are
// not pages; damaged fax data; compressions this libtiff lacks named.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cmath>
#include <cstring>

#include "tests/fxhost/codecs/tiff_bytes.h"

namespace {

class TiffExact : public Codecs {
 protected:
  // The page as a file, through fxhost, comes out as e.
  void ExpectDecodedAs(const TiffPage& page, const Expected& e) {
    WriteTiffFile(Path(L"in.tif"), {page});
    // An ASSERT that fails in here leaves only this function, not the test, so the tests call it
    // as their last step.
    ASSERT_FALSE(HasFatalFailure());
    ProcessResult run = Posterize(L"in.tif", L"out.tif");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    ExpectWritten(L"out.tif", page.width, page.height, e);
  }
};

// ---- integer and floating-point kinds

struct SampleKind {
  const char* name;
  // extra is the kind of the extra sample, or -1 for none; planar is 1 for interleaved samples and
  // 2 for separate planes.
  int photometric, bits, samples, format, extra, planar;
  bool bigEndian;
};

const SampleKind kSampleKinds[] = {
    {"grey_24bit", PHOTOMETRIC_MINISBLACK, 24, 1, SAMPLEFORMAT_UINT, -1, 1, false},
    {"rgb_24bit_big_endian", PHOTOMETRIC_RGB, 24, 3, SAMPLEFORMAT_UINT, -1, 1, true},
    {"grey_64bit", PHOTOMETRIC_MINISBLACK, 64, 1, SAMPLEFORMAT_UINT, -1, 1, true},
    {"grey_signed_8bit", PHOTOMETRIC_MINISBLACK, 8, 1, SAMPLEFORMAT_INT, -1, 1, false},
    {"rgb_signed_16bit_big_endian", PHOTOMETRIC_RGB, 16, 3, SAMPLEFORMAT_INT, -1, 1, true},
    {"grey_signed_32bit", PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_INT, -1, 1, false},
    {"grey_signed_64bit", PHOTOMETRIC_MINISBLACK, 64, 1, SAMPLEFORMAT_INT, -1, 1, false},
    {"grey_half_float", PHOTOMETRIC_MINISBLACK, 16, 1, SAMPLEFORMAT_IEEEFP, -1, 1, true},
    {"grey_float_min_is_white", PHOTOMETRIC_MINISWHITE, 32, 1, SAMPLEFORMAT_IEEEFP, -1, 1, false},
    {"grey_signed_16bit_min_is_white", PHOTOMETRIC_MINISWHITE, 16, 1, SAMPLEFORMAT_INT, -1, 1, false},
    {"rgb_24bit_float", PHOTOMETRIC_RGB, 24, 3, SAMPLEFORMAT_IEEEFP, -1, 1, false},
    {"rgba_associated_16bit", PHOTOMETRIC_RGB, 16, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, 1, false},
    {"rgba_associated_16bit_planar", PHOTOMETRIC_RGB, 16, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, 2, true},
    {"grey_alpha_associated_32bit", PHOTOMETRIC_MINISBLACK, 32, 2, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, 1, false},
    {"rgba_associated_float", PHOTOMETRIC_RGB, 32, 4, SAMPLEFORMAT_IEEEFP, EXTRASAMPLE_ASSOCALPHA, 1, false},
};

// The largest value of so many bits. 64 is a case of its own because shifting a 64-bit value by 64
// is undefined.
uint64_t Top(int bits) { return bits == 64 ? ~0ull : (1ull << bits) - 1; }

// v of bits bits to 8 bits, rounded to the nearest.
uint8_t Round8(uint64_t v, int bits) {
  // At 16 bits, 128 scales to 0.498 and gives 0, while 129 scales to 0.502 and gives 1.
  long double s = std::floor(static_cast<long double>(v) * 255.0L / static_cast<long double>(Top(bits)) + 0.5L);
  return static_cast<uint8_t>(s);
}

uint8_t RoundFloat(double v) {
  // Values outside 0..1 are clamped: -80/1024 gives 0 and 1119/1024 gives 255.
  double s = std::floor(v * 255.0 + 0.5);
  return static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

// An exactly representable value (a multiple of 1/1024 below 2) in IEEE half or in the
// 24-bit format (1 sign, 7 exponent bits biased by 63, 16 mantissa bits).
uint32_t SmallFloatBits(double v, int bits) {
  const int mantissaBits = bits == 16 ? 10 : 16, bias = bits == 16 ? 15 : 63;
  uint32_t sign = v < 0 ? 1u : 0u;
  v = std::fabs(v);
  // Zero has no leading 1 bit to drop, so the steps below cannot encode it; only the sign bit is
  // set.
  if (v == 0) return sign << (bits - 1);
  int exponent = 0;
  double fraction = std::frexp(v, &exponent);  // v = fraction * 2^exponent, fraction in [0.5, 1)
  // Doubling the fraction brings it to [1, 2), and the leading 1 is left out as the formats imply
  // it. For 0.75 as a half: fraction 0.75, exponent 0, mantissa 0.5 * 1024 = 512, stored exponent
  // 0 - 1 + 15 = 14, so 0x3A00. The smallest step, 1/1024, still gets exponent 5, so no subnormal
  // is needed.
  uint32_t mantissa = static_cast<uint32_t>(std::ldexp(fraction * 2 - 1, mantissaBits));
  return sign << (bits - 1) | static_cast<uint32_t>(exponent - 1 + bias) << mantissaBits | mantissa;
}

// Low byte first for all kinds, the big-endian ones included: the order in the file is asked for
// through page.bigEndian, not by the bytes laid out here.
void PutBytes(std::vector<uint8_t>* row, size_t index, int bytes, uint64_t v) {
  for (int b = 0; b < bytes; ++b) (*row)[index * bytes + b] = static_cast<uint8_t>(v >> (8 * b));
}

class SampleKinds : public TiffExact, public ::testing::WithParamInterface<SampleKind> {};

// Builds the page and the expected output side by side. Each pixel's samples are made from its
// index i, stored in the row at the file's precision, and converted here to the 8-bit value the
// output must hold.
TEST_P(SampleKinds, DecodeToTheNearest8BitValue) {
  const SampleKind& k = GetParam();
  TiffPage page;
  page.width = 19;
  page.height = 7;
  page.bits = k.bits;
  page.samples = k.samples;
  page.photometric = k.photometric;
  page.format = k.format;
  page.extra = k.extra;
  page.planar = k.planar;
  page.bigEndian = k.bigEndian;
  const int bytes = k.bits / 8;
  const bool alpha = k.extra >= 0, associated = k.extra == EXTRASAMPLE_ASSOCALPHA;
  const int colours = alpha ? k.samples - 1 : k.samples;
  // Rows are laid out interleaved even for the planar kind; the page's planar field alone sets it
  // apart.
  const size_t rowBytes = static_cast<size_t>(page.width) * k.samples * bytes;
  Expected e;
  e.photometric = colours == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  e.samples = k.samples;
  e.alpha = alpha;
  for (int y = 0; y < page.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < page.width; ++x) {
      const size_t i = static_cast<size_t>(y) * page.width + x;
      const size_t at = static_cast<size_t>(x) * k.samples;
      // Floats take their own path and skip the integer code below. Alpha runs from 1/64 to 1 and
      // is never 0, so the division that undoes it is always defined.
      if (k.format == SAMPLEFORMAT_IEEEFP) {
        // Steps of 1/1024 from below 0 to above 1, alpha from 1/64 up.
        const double a = alpha ? static_cast<double>((i * 5) % 64 + 1) / 64 : 1;
        for (int c = 0; c < colours; ++c) {
          // The remainder becomes an int before 80 is taken off; as an unsigned value it would
          // wrap instead of going below 0. The range is -80/1024 to 1119/1024, which tries the
          // clamping at both ends.
          double straight = static_cast<double>(static_cast<int>((i * 37 + c * 401) % 1200) - 80) / 1024;
          double stored = associated ? straight * a : straight;
          if (k.bits == 32) {
            // Nothing is lost here: straight times alpha is a multiple of 1/65536 with a numerator
            // of at most 1119 * 64 = 71616, which fits a float's 24-bit mantissa.
            float f = static_cast<float>(stored);
            memcpy(&row[(at + c) * 4], &f, 4);
            straight = associated ? static_cast<double>(f) / a : f;
          } else {
            PutBytes(&row, at + c, bytes, SmallFloatBits(stored, k.bits));
          }
          e.data.push_back(RoundFloat(straight));
        }
        if (alpha) {
          // Written as a 4-byte float whatever k.bits is, so a float kind with alpha has to be a
          // 32-bit one, as in the table.
          float f = static_cast<float>(a);
          memcpy(&row[(at + colours) * 4], &f, 4);
          e.data.push_back(RoundFloat(a));
        }
        continue;
      }
      const uint64_t top = Top(k.bits);
      // Room for four samples, the most a kind in the table has.
      uint64_t values[4];
      for (int c = 0; c < k.samples; ++c) {
        // The multiplication spreads the pixel index over 64 bits, and the shift keeps the topmost
        // k.bits of them. At 64 bits the shift is 0 and all stay.
        values[c] = ((i + 1) * 0x9E3779B97F4A7C15ull + c * 0x632BE59BD9B4E019ull) >> (64 - k.bits);
      }
      if (associated) {
        // A reference, so setting it to 0 changes the alpha that is stored. Every fifth pixel is
        // fully transparent, with its colours set to 0 too.
        uint64_t& a = values[colours];
        if (i % 5 == 0) a = 0;
        for (int c = 0; c < colours; ++c) values[c] = a ? values[c] % (a + 1) : 0;  // colour <= alpha
      }
      for (int c = 0; c < k.samples; ++c) {
        uint64_t v = values[c];
        PutBytes(&row, at + c, bytes, v);
        // Flipping the sign bit moves the signed range onto the unsigned one, in order: at 8 bits
        // -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        uint64_t unsignedValue = k.format == SAMPLEFORMAT_INT ? (v ^ (1ull << (k.bits - 1))) & top : v;
        if (associated && c < colours) {
          uint64_t a = values[colours];
          // Undoes the alpha at full precision, rounding to the nearest, before going to 8 bits.
          // At 16 bits a colour of 100 under alpha 200 gives (6553500 + 100) / 200 = 32768, which
          // rounds to 128. With alpha 0 there is nothing to divide by, and the colour is 0.
          unsignedValue = a ? (v * top + a / 2) / a : 0;  // exact below 2^64 for 16 and 32 bits
          if (unsignedValue > top) unsignedValue = top;
        }
        e.data.push_back(Round8(unsignedValue, k.bits));
      }
    }
    page.data.insert(page.data.end(), row.begin(), row.end());
  }
  // Zero means white in these files, so the expected greys are flipped once rounded. This touches
  // every sample, which is right only without alpha; neither min-is-white kind in the table has
  // any.
  if (k.photometric == PHOTOMETRIC_MINISWHITE)
    for (uint8_t& v : e.data) v = static_cast<uint8_t>(255 - v);
  ExpectDecodedAs(page, e);
}

INSTANTIATE_TEST_SUITE_P(Files, SampleKinds, ::testing::ValuesIn(kSampleKinds), CaseName<SampleKind>);

// ---- CIE Lab

// Lab (D50) to sRGB as a textbook does it: XYZ, Bradford to D65, sRGB matrix and curve.
void ReferenceLabToSrgb(double l, double a, double b, uint8_t rgb[3]) {
  // The cube and the straight line meet at t = 6/29, where both give 216/24389. Black has t =
  // 16/116 = 4/29, which gives exactly 0.
  auto inverse = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
  const double fy = (l + 16) / 116;
  // X and Z are scaled by the D50 white, whose Y is 1. The adaptation must come before the sRGB
  // matrix, which expects D65 values.
  const double x = 0.96422 * inverse(fy + a / 500), y = inverse(fy), z = 0.82521 * inverse(fy - b / 200);
  // Bradford D50 -> D65.
  const double x65 = 0.9555766 * x - 0.0230393 * y + 0.0631636 * z;
  const double y65 = -0.0282895 * x + 1.0099416 * y + 0.0210077 * z;
  const double z65 = 0.0122982 * x - 0.0204830 * y + 1.3299098 * z;
  const double linear[3] = {3.2404542 * x65 - 1.5371385 * y65 - 0.4985314 * z65,
                            -0.9692660 * x65 + 1.8760108 * y65 + 0.0415560 * z65,
                            0.0556434 * x65 - 0.2040259 * y65 + 1.0572252 * z65};
  for (int c = 0; c < 3; ++c) {
    // Colours outside sRGB can give negative linear values. They take the straight part of the
    // curve, so pow never sees a negative base, and RoundFloat clamps them to 0.
    double v = linear[c] <= 0.0031308 ? 12.92 * linear[c] : 1.055 * std::pow(linear[c], 1 / 2.4) - 0.055;
    rgb[c] = RoundFloat(v);
  }
}

struct LabCoding {
  const char* name;
  int photometric, bits;
};

const LabCoding kLabCodings[] = {
    {"cielab_8bit", PHOTOMETRIC_CIELAB, 8},
    {"cielab_16bit", PHOTOMETRIC_CIELAB, 16},
    {"icclab_8bit", PHOTOMETRIC_ICCLAB, 8},
    {"icclab_16bit", PHOTOMETRIC_ICCLAB, 16},
};

class LabFiles : public TiffExact, public ::testing::WithParamInterface<LabCoding> {};

// The expected colours are worked out from the stored numbers, not from the ones asked for, so the
// rounding of the file's coding is part of the reference.
TEST_P(LabFiles, ConvertToSrgbWithTheWhitePointAdapted) {
  const LabCoding& k = GetParam();
  // White, black, a mid grey, near sRGB red, green and blue, and two others.
  const double colours[][3] = {{100, 0, 0},  {0, 0, 0},          {50, 0, 0},        {53.24, 80.09, 67.2},
                               {87.73, -86.18, 83.18}, {32.3, 79.19, -107.86}, {75, 20, -30}, {30, -12.5, 8.25}};
  const int n = sizeof colours / sizeof colours[0];
  TiffPage page;
  page.width = n;
  page.height = 1;
  page.bits = k.bits;
  page.samples = 3;
  page.photometric = k.photometric;
  // L spreads 0..100 over the whole range of the sample. half is half the number of codes, so 2 *
  // half is what two's complement adds to a negative value.
  const double lTop = k.bits == 8 ? 255 : 65535, unit = k.bits == 8 ? 1 : 256, half = k.bits == 8 ? 128 : 32768;
  std::vector<uint8_t> row(static_cast<size_t>(n) * 3 * k.bits / 8, 0);
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 3;
  for (int i = 0; i < n; ++i) {
    // CIE Lab: a and b two's complement, 256 to a unit at 16 bits; ICC Lab: a + 128 over
    // the whole range (257 to a unit at 16 bits).
    const bool icc = k.photometric == PHOTOMETRIC_ICCLAB;
    // For a = 20, CIE Lab stores 20 at 8 bits and 20 * 256 = 5120 at 16; ICC Lab stores 148 and
    // 148 * 257 = 38036.
    const double abUnit = icc && k.bits == 16 ? 257 : unit;
    long stored[3] = {std::lround(colours[i][0] * lTop / 100), 0, 0};
    double decoded[3] = {stored[0] * 100.0 / lTop, 0, 0};
    for (int c = 1; c < 3; ++c) {
      stored[c] = icc ? std::lround((colours[i][c] + 128) * abUnit) : std::lround(colours[i][c] * abUnit);
      // Must precede the wrap below, while the value still has its sign. At 8 bits, -12.5 is
      // stored by CIE Lab as -13 and decodes to -13; ICC Lab stores 116, which decodes to -12.
      decoded[c] = icc ? stored[c] / abUnit - 128 : stored[c] / abUnit;
      // Two's complement as an unsigned number: -30 becomes 226 at 8 bits, and -7680 becomes 57856
      // at 16.
      if (!icc && stored[c] < 0) stored[c] += static_cast<long>(2 * half);
    }
    for (int c = 0; c < 3; ++c)
      PutSample(&row, static_cast<size_t>(i) * 3 + c, k.bits, static_cast<uint32_t>(stored[c]), false);
    uint8_t rgb[3];
    ReferenceLabToSrgb(decoded[0], decoded[1], decoded[2], rgb);
    e.data.insert(e.data.end(), rgb, rgb + 3);
  }
  // White is white and black black, whatever the formula.
  EXPECT_EQ(std::vector<uint8_t>(e.data.begin(), e.data.begin() + 6), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
  page.data = row;
  ExpectDecodedAs(page, e);
}

INSTANTIATE_TEST_SUITE_P(Files, LabFiles, ::testing::ValuesIn(kLabCodings), CaseName<LabCoding>);

// ---- pages and overviews

TiffPage RgbPage(int width, int height, int seed, int subfileType) {
  // The pixels depend on the size and the seed alone, so a test can call this again, with any
  // subfile type, to get the data it expects.
  TiffPage page;
  page.width = width;
  page.height = height;
  page.samples = 3;
  page.photometric = PHOTOMETRIC_RGB;
  page.subfileType = subfileType;
  std::string noise = Noise(width * height * 3, seed);
  page.data.assign(noise.begin(), noise.end());
  return page;
}

// Only the first and fourth of the five directories are pages. The mask and the second overview
// carry the page bit as well, so that bit alone must not make a directory count as a page.
TEST_F(Codecs, OverviewsAndMasksAreNotPages) {
  // A page with its overview, a mask, then a second page with its overview.
  WriteTiffFile(Path(L"in.tif"), {RgbPage(8, 6, 1, FILETYPE_PAGE), RgbPage(4, 3, 2, FILETYPE_REDUCEDIMAGE),
                                  RgbPage(8, 6, 3, FILETYPE_MASK | FILETYPE_PAGE),
                                  RgbPage(9, 5, 4, FILETYPE_PAGE), RgbPage(5, 3, 5, FILETYPE_REDUCEDIMAGE | FILETYPE_PAGE)});
  // The full image here has subfile type 0, with no bit set, and still has to count as the page.
  WriteTiffFile(Path(L"one.tif"), {RgbPage(8, 6, 6, 0), RgbPage(4, 3, 7, FILETYPE_REDUCEDIMAGE)});
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<TiffPage> out;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].data, RgbPage(8, 6, 1, 0).data);
  EXPECT_EQ(out[1].data, RgbPage(9, 5, 4, 0).data);
  // One page and its overview fit a one-page type.
  run = Posterize(L"one.tif", L"one.png");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
}

// ---- damage and compressions

// A 1-bit page of stripes and blocks, fax-compressed by libtiff.
void WriteFaxFile(const std::wstring& path, int compression) {
  TiffPage page;
  page.width = 64;
  page.height = 40;
  page.bits = 1;
  page.photometric = PHOTOMETRIC_MINISWHITE;
  page.compression = compression;
  // As many rows as the page has, so all the data lies in one strip and a single offset is enough
  // to find it.
  page.rowsPerStrip = 40;
  // Each byte is eight pixels. The 0xF0 blocks move sideways by one byte every four rows, and
  // every seventh row fills the gaps with 0x3C, so the runs differ from row to row.
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width / 8; ++x)
      page.data.push_back(static_cast<uint8_t>((x + y / 4) % 3 == 0 ? 0xF0 : (y % 7 ? 0x00 : 0x3C)));
  WriteTiffFile(path, {page});
}

TEST_F(Codecs, DamagedFaxDataIsRefused) {
  struct Case {
    const wchar_t* name;
    int compression;
    size_t at;  // byte of the strip that is changed
  };
  for (const Case& c : {Case{L"g3.tif", COMPRESSION_CCITTFAX3, 5}, Case{L"g3_late.tif", COMPRESSION_CCITTFAX3, 40},
                        Case{L"g4.tif", COMPRESSION_CCITTFAX4, 3}, Case{L"g4_late.tif", COMPRESSION_CCITTFAX4, 30},
                        Case{L"mh.tif", COMPRESSION_CCITTRLE, 12}}) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    WriteFaxFile(Path(c.name), c.compression);
    ASSERT_FALSE(HasFatalFailure());
    // The whole file decodes first; then one byte of its strip is spoilt.
    ProcessResult clean = Posterize(c.name, L"clean.tif");
    // A file that already failed here would make the refusal below prove nothing.
    ASSERT_EQ(clean.exitCode, 0u) << clean.err;
    TIFF* tiff = TIFFOpenW(Path(c.name).c_str(), "r");
    ASSERT_TRUE(tiff);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets));
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts));
    // Copied out before the file is closed, as the two arrays belong to libtiff and go with the
    // handle.
    const uint64_t offset = offsets[0], count = counts[0];
    TIFFClose(tiff);
    ASSERT_LT(c.at, count);
    std::string bytes = ReadBytes(Path(c.name));
    // Bytes are overwritten in place, so the file keeps its length and its offsets stay valid.
    bytes[offset + c.at] = static_cast<char>(0xFF);
    bytes[offset + c.at + 1] = static_cast<char>(0xFF);
    WriteBytes(Path(c.name), bytes);
    ProcessResult run = Posterize(c.name, L"out.tif");
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("damaged TIFF data"), std::string::npos) << run.err;
    // Removed in each round so that the next can write it again, and so that the count after the
    // loop finds the five input files alone.
    DeleteFileW(Path(L"clean.tif").c_str());
  }
  EXPECT_EQ(Files().size(), 5u);  // no output left behind
}

TEST_F(Codecs, CompressionsThisLibtiffLacksAreNamed) {
  struct Case {
    int code;
    const char* message;
  };
  // The last code has no name of its own, so the message must give the number.
  for (const Case& c : {Case{COMPRESSION_LZMA, "LZMA-compressed TIFF is not supported"},
                        Case{COMPRESSION_ZSTD, "ZSTD-compressed TIFF is not supported"},
                        Case{COMPRESSION_WEBP, "WebP-compressed TIFF is not supported"},
                        Case{COMPRESSION_JBIG, "JBIG-compressed TIFF is not supported"},
                        Case{COMPRESSION_LERC, "LERC-compressed TIFF is not supported"},
                        Case{COMPRESSION_JP2000, "JPEG 2000-compressed TIFF is not supported"},
                        Case{40000, "compression 40000-compressed TIFF is not supported"}}) {
    SCOPED_TRACE(c.message);
    TiffBytes file;
    // Filler rather than real compressed data: the refusal has to come from the compression tag,
    // before any decoding.
    uint32_t strip = file.AddData(std::string(64, '\x55'));
    // The tags describe an 8 by 8 page of one 8-bit grey sample, held in a single strip of 64
    // bytes. Only the compression changes from case to case.
    file.AddDirectory({{256, 3, {8}}, {257, 3, {8}}, {258, 3, {8}}, {259, 3, {static_cast<uint32_t>(c.code)}},
                       {262, 3, {1}}, {273, 4, {strip}}, {277, 3, {1}}, {278, 3, {8}}, {279, 4, {64}}});
    WriteBytes(Path(L"in.tif"), file.Bytes());
    ProcessResult run = Posterize(L"in.tif", L"out.tif");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // An unsupported compression must not be reported as damage, which would blame a file that may
    // be sound.
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
  }
}

// ---- BigTIFF metadata

TEST_F(Codecs, TheExifIfdOfABigTiffIsKept) {
  // A BigTIFF holds its offsets in 8 bytes, the one leading to the EXIF directory included, so it
  // is tried in both byte orders.
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    TiffPage page = RgbPage(6, 4, 9, -1);
    page.bigTiff = true;
    page.bigEndian = bigEndian;
    page.metadata.exifDate = "2026:12:24 18:30:00";
    WriteTiffFile(Path(L"in.tif"), {page});
    ASSERT_FALSE(HasFatalFailure());
    ProcessResult run = Posterize(L"in.tif", L"out.tif");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    std::vector<TiffPage> out;
    ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].metadata.exifDate, page.metadata.exifDate);
    // Both passes write out.tif; removing it lets the second start without an existing output.
    DeleteFileW(Path(L"out.tif").c_str());
  }
}

}  // namespace
