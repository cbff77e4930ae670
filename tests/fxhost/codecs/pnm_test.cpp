// tests/fxhost/codecs/pnm_test.cpp
// Netpbm input and output: files written here byte by byte in every kind (plain and raw
// bitmaps, greys and colour, PAM of each tuple type), at 8 and 16 bits and odd maxvals,
// with comments, read by fxhost and compared sample by sample with values computed
// here; damaged files are refused with a message naming them; 8-bit files come back
// byte for byte at 256 levels, and the written file holds the posterized pixels.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cctype>

namespace {

// The file as samples: depth samples a pixel (file order: red, green, blue, alpha).
struct Samples {
  int width = 0, height = 0, depth = 1;
  uint32_t maxval = 255;
  std::vector<uint32_t> values;
};

Samples Make(int w, int h, int depth, uint32_t maxval) {
  Samples s{w, h, depth, maxval, {}};
  for (size_t i = 0; i < static_cast<size_t>(w) * h * depth; ++i)
    s.values.push_back(static_cast<uint32_t>((i * 2654435761u + i / 5 * 40503u) % (uint64_t{maxval} + 1)));
  // The extremes are always there.
  s.values[0] = 0;
  s.values[1] = maxval;
  return s;
}

// A decimal sample of a plain file, raw samples as bytes (two, big-endian, above 255).
std::string Plain(const Samples& s, size_t perLine) {
  std::string text;
  for (size_t i = 0; i < s.values.size(); ++i)
    text += std::to_string(s.values[i]) + ((i + 1) % perLine ? " " : "\n");
  return text;
}

std::string Raw(const Samples& s) {
  std::string bytes;
  for (uint32_t v : s.values) {
    if (s.maxval > 255) bytes += static_cast<char>(v >> 8);
    bytes += static_cast<char>(v);
  }
  return bytes;
}

// Bitmap rows (1 is black) packed MSB first, each row padded to a byte.
std::string PackedBits(const Samples& s) {
  std::string bytes;
  for (int y = 0; y < s.height; ++y) {
    std::vector<uint8_t> row((s.width + 7) / 8, 0);
    for (int x = 0; x < s.width; ++x) PutSample(&row, x, 1, s.values[y * s.width + x], true);
    bytes.append(row.begin(), row.end());
  }
  return bytes;
}

std::string Dimensions(const Samples& s) { return std::to_string(s.width) + " " + std::to_string(s.height); }

std::string PamHeader(const Samples& s, const std::string& tuple) {
  return "P7\nWIDTH " + std::to_string(s.width) + "\nHEIGHT " + std::to_string(s.height) + "\nDEPTH " +
         std::to_string(s.depth) + "\nMAXVAL " + std::to_string(s.maxval) +
         (tuple.empty() ? "" : "\nTUPLTYPE " + tuple) + "\nENDHDR\n";
}

struct PnmCase {
  std::string name;
  std::string file;
  Expected want;
  int width = 0, height = 0;
  std::string message;  // a refusal: part of the message
};

void PrintTo(const PnmCase& c, std::ostream* os) { *os << c.name; }

// What fxhost must write for s: each sample rounded to 8 bits, bitmaps inverted.
PnmCase Case(const std::string& name, const std::string& file, const Samples& s, bool bitmap = false) {
  PnmCase c;
  c.name = name;
  c.file = file;
  c.width = s.width;
  c.height = s.height;
  c.want.alpha = s.depth == 2 || s.depth == 4;
  c.want.samples = s.depth;
  c.want.photometric = s.depth >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  for (uint32_t v : s.values)
    c.want.data.push_back(bitmap ? (v ? 0 : 255) : static_cast<uint8_t>((v * 255ull + s.maxval / 2) / s.maxval));
  return c;
}

PnmCase Refused(const std::string& name, const std::string& file, const std::string& message) {
  PnmCase c;
  c.name = "refused_" + name;
  c.file = file;
  c.message = message;
  return c;
}

std::vector<PnmCase> Cases() {
  std::vector<PnmCase> cases;
  const Samples bits = Make(10, 3, 1, 1);
  // P1 digits need no space between them.
  std::string digits;
  for (size_t i = 0; i < bits.values.size(); ++i) digits += (i % 10 == 0 ? "\n" : i % 2 ? "" : " ") + std::to_string(bits.values[i]);
  cases.push_back(Case("p1_plain_bitmap", "P1\n# made by the test\n" + Dimensions(bits) + digits + "\n", bits, true));
  cases.push_back(Case("p4_raw_bitmap_padded_rows", "P4\n" + Dimensions(bits) + "\n" + PackedBits(bits), bits, true));
  for (uint32_t maxval : {255u, 7u, 1000u, 65535u}) {
    const std::string m = std::to_string(maxval);
    const Samples grey = Make(5, 3, 1, maxval), rgb = Make(4, 3, 3, maxval);
    cases.push_back(Case("p2_plain_grey_" + m, "P2\n" + Dimensions(grey) + "\n" + m + "\n" + Plain(grey, 7), grey));
    cases.push_back(Case("p3_plain_rgb_" + m, "P3 " + Dimensions(rgb) + " " + m + "\n" + Plain(rgb, 3), rgb));
    cases.push_back(Case("p5_raw_grey_" + m, "P5\n" + Dimensions(grey) + "\n" + m + "\n" + Raw(grey), grey));
    cases.push_back(Case("p6_raw_rgb_" + m, "P6\n" + Dimensions(rgb) + "\n" + m + "\n" + Raw(rgb), rgb));
  }
  const Samples rgb = Make(4, 3, 3, 255);
  // A comment may follow any header field; exactly one white space byte ends the
  // header, so a raster that starts with a space or a newline byte still reads.
  Samples spaces = rgb;
  spaces.values[0] = '\n';
  spaces.values[1] = ' ';
  cases.push_back(Case("p6_comments_and_white_raster",
                       "P6 # colour\n#another\n4 # width\n\t3\n# maxval next\n255\n" + Raw(spaces), spaces));

  const Samples pair = Make(2, 1, 1, 255);
  cases.push_back(Case("p2_comment_after_a_sample", "P2\n2 1\n255\n0#note 9\n255\n", pair));

  struct Tuple {
    const char* type;
    int depth;
    uint32_t maxval;
  };
  for (const Tuple& t : {Tuple{"BLACKANDWHITE", 1, 1}, Tuple{"GRAYSCALE", 1, 255}, Tuple{"GRAYSCALE", 1, 65535},
                         Tuple{"RGB", 3, 255}, Tuple{"RGB", 3, 4095}, Tuple{"GRAYSCALE_ALPHA", 2, 255},
                         Tuple{"GRAYSCALE_ALPHA", 2, 65535}, Tuple{"RGB_ALPHA", 4, 255},
                         Tuple{"RGB_ALPHA", 4, 65535}, Tuple{"BLACKANDWHITE_ALPHA", 2, 1}}) {
    const Samples s = Make(3, 2, t.depth, t.maxval);
    std::string type = t.type;
    for (char& ch : type) ch = static_cast<char>(tolower(ch));
    cases.push_back(Case("pam_" + type + "_" + std::to_string(t.maxval), PamHeader(s, t.type) + Raw(s), s));
  }
  const Samples rgba = Make(3, 2, 4, 255);
  cases.push_back(Case("pam_depth_alone_tells_rgb_alpha", PamHeader(rgba, "") + Raw(rgba), rgba));
  std::string commented = PamHeader(rgba, "RGB_ALPHA");
  commented.insert(3, "# a comment line\n");
  cases.push_back(Case("pam_comment_line", commented + Raw(rgba), rgba));

  // Damage.
  const std::string p6 = "P6\n" + Dimensions(rgb) + "\n255\n" + Raw(rgb);
  cases.push_back(Refused("p6_cut", p6.substr(0, p6.size() - 5), "cut short: it ends in row 3 of 3"));
  const Samples grey = Make(5, 3, 1, 255);
  const std::string p2 = "P2\n" + Dimensions(grey) + "\n255\n" + Plain(grey, 5);
  cases.push_back(Refused("p2_cut", p2.substr(0, p2.size() / 2), "cut short"));
  cases.push_back(Refused("p1_cut", "P1\n3 2\n1 0 1\n0", "cut short: it ends in row 2 of 2"));
  cases.push_back(Refused("p4_cut", "P4\n10 2\n" + std::string(3, '\0'), "cut short"));
  cases.push_back(Refused("p5_sample_above_maxval", "P5\n2 1\n100\n\x64\x65", "sample of 101 is above its maxval of 100"));
  cases.push_back(Refused("p5_16bit_sample_above_maxval", "P5\n1 1\n1000\n\x03\xE9", "sample of 1001 is above"));
  cases.push_back(Refused("p3_sample_above_maxval", "P3\n1 1\n15\n1 2 16\n", "sample of 16 is above its maxval of 15"));
  cases.push_back(Refused("p1_digit_not_a_bit", "P1\n2 1\n1 2\n", "not 0 or 1"));
  cases.push_back(Refused("p2_sample_not_a_number", "P2\n2 1\n255\n1 x\n", "not a number"));
  cases.push_back(Refused("maxval_0", "P5\n1 1\n0\n\x00", "maxval of 0"));
  cases.push_back(Refused("maxval_above_16_bits", "P5\n1 1\n65536\n\x00\x00", "maxval is above 65535"));
  cases.push_back(Refused("width_not_a_number", "P5\nw 1\n255\n\x00", "width is not a number"));
  cases.push_back(Refused("width_above_32_bits", "P5\n4294967296 1\n255\n", "width is above"));
  cases.push_back(Refused("empty_image", "P5\n0 3\n255\n", "empty"));
  cases.push_back(Refused("too_large", "P6\n100000 100000\n255\n", "too large"));
  cases.push_back(Refused("header_cut", "P6\n4 3\n", "ends before its maxval"));
  Samples cmyk = Make(1, 1, 4, 255);
  cases.push_back(Refused("pam_unknown_tuple_type", PamHeader(cmyk, "CMYK") + Raw(cmyk), "tuple type CMYK"));
  cases.push_back(Refused("pam_depth_against_tuple_type", PamHeader(cmyk, "RGB") + Raw(cmyk),
                          "tuple type RGB with a depth of 4"));
  cases.push_back(Refused("pam_without_endhdr", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n", "no ENDHDR"));
  cases.push_back(Refused("pam_without_maxval", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nENDHDR\n\x01", "lacks its MAXVAL"));
  cases.push_back(Refused("pam_unknown_line", "P7\nWIDTH 1\nCOLOURS 2\nENDHDR\n", "unknown line COLOURS"));
  return cases;
}

class PnmInput : public Codecs, public ::testing::WithParamInterface<PnmCase> {};

TEST_P(PnmInput, GivesTheSamplesWrittenOrIsRefused) {
  const PnmCase& c = GetParam();
  WriteBytes(Path(L"in.pnm"), c.file);
  ProcessResult run = Posterize(L"in.pnm", L"out.tif");
  if (!c.message.empty()) {
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in.pnm"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", c.width, c.height, c.want);
}

INSTANTIATE_TEST_SUITE_P(Files, PnmInput, ::testing::ValuesIn(Cases()), CaseName<PnmCase>);

// 8-bit raw files as fxhost writes them: at 256 levels the output is the input itself.
struct RoundTrip {
  std::string name;
  std::wstring input, output;
  std::string file;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class PnmRoundTrip : public Codecs, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PnmRoundTrip, KeepsEveryByteAt256Levels) {
  const RoundTrip& c = GetParam();
  WriteBytes(Path(c.input), c.file);
  ProcessResult run = Posterize(c.input, c.output);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(ReadBytes(Path(c.output)), c.file);
}

std::vector<RoundTrip> RoundTrips() {
  const Samples grey = Make(6, 4, 1, 255), rgb = Make(5, 4, 3, 255);
  const std::string p5 = "P5\n" + Dimensions(grey) + "\n255\n" + Raw(grey);
  const std::string p6 = "P6\n" + Dimensions(rgb) + "\n255\n" + Raw(rgb);
  std::vector<RoundTrip> cases = {{"pgm", L"in.pgm", L"out.pgm", p5},
                                  {"ppm", L"in.ppm", L"out.ppm", p6},
                                  {"pnm_grey_as_p5", L"in.pgm", L"out.pnm", p5},
                                  {"pnm_rgb_as_p6", L"in.ppm", L"out.PNM", p6}};
  const std::pair<const char*, int> tuples[] = {{"GRAYSCALE", 1}, {"RGB", 3}, {"GRAYSCALE_ALPHA", 2}, {"RGB_ALPHA", 4}};
  for (const auto& t : tuples) {
    const Samples s = Make(4, 3, t.second, 255);
    cases.push_back({std::string("pam_") + t.first, L"in.pam", L"out.pam", PamHeader(s, t.first) + Raw(s)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, PnmRoundTrip, ::testing::ValuesIn(RoundTrips()), CaseName<RoundTrip>);

// Posterized, the written file holds what a TIFF of the same run holds, and 16-bit
// samples are written rounded to 8 bits.
TEST_F(Codecs, PnmOutputHoldsThePosterizedPixels) {
  const Samples s = Make(7, 5, 3, 65535);
  WriteBytes(Path(L"in.ppm"), "P6\n" + Dimensions(s) + "\n65535\n" + Raw(s));
  for (const wchar_t* out : {L"out.tif", L"out.ppm"}) {
    ProcessResult run = Posterize(L"in.ppm", out, {L"--levels", L"4"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
  }
  std::vector<TiffPage> pages;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &pages));
  ASSERT_EQ(pages.size(), 1u);
  const std::string header = "P6\n7 5\n255\n";
  EXPECT_EQ(ReadBytes(Path(L"out.ppm")), header + std::string(pages[0].data.begin(), pages[0].data.end()));
  // At 256 levels the written samples are the input's rounded.
  ASSERT_EQ(Posterize(L"in.ppm", L"same.ppm").exitCode, 0u);
  std::string want = header;
  for (uint32_t v : s.values) want += static_cast<char>((v * 255 + 32767) / 65535);
  EXPECT_EQ(ReadBytes(Path(L"same.ppm")), want);
}

// A kind the chosen type cannot hold is refused and names what would hold it.
TEST_F(Codecs, PnmOutputRefusesAKindItsTypeCannotHold) {
  const Samples grey = Make(2, 2, 1, 255), rgb = Make(2, 2, 3, 255), rgba = Make(2, 2, 4, 255);
  WriteBytes(Path(L"grey.pgm"), "P5\n2 2\n255\n" + Raw(grey));
  WriteBytes(Path(L"rgb.ppm"), "P6\n2 2\n255\n" + Raw(rgb));
  WriteBytes(Path(L"rgba.pam"), PamHeader(rgba, "RGB_ALPHA") + Raw(rgba));
  struct Refusal {
    const wchar_t* input;
    const wchar_t* output;
    const char* message;
  };
  for (const Refusal& r : {Refusal{L"rgb.ppm", L"out.pgm", "PGM holds grey only; write .ppm, .pnm or .pam"},
                           Refusal{L"grey.pgm", L"out.ppm", "PPM holds RGB only; write .pgm, .pnm or .pam"},
                           Refusal{L"rgba.pam", L"out.pnm", "PNM would drop the image's alpha; write .png, .tif, .pam, .webp or .gif"},
                           Refusal{L"rgba.pam", L"out.ppm", "would drop the image's alpha"}}) {
    ProcessResult run = Posterize(r.input, r.output);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(Path(r.output)));
  }
}

}  // namespace
