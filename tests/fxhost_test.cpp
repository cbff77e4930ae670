// tests/fxhost_test.cpp
// fxhost.exe run as a user runs it: image files made here go in, the files it writes
// are read back through the system's decoders. Round trips per image kind and output
// type, the channel order of the parameter text, level statistics, and every failure
// path (message, exit status, and no file written or changed).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/fxhost_files.h"
#include "tests/fxhost_folder.h"
#include "tests/fxhost_process.h"
#include "tests/support/case_name.h"

namespace {

// ---------------------------------------------------------------------------------
// Round trips: known posterized values per image kind, input type and output type.

enum class Layout { Grey, Bgr, Bgra, Cmyk };

// How a layout is handed to and read from the system's codecs: the pixel format, and the size of
// one packed pixel in it.
struct LayoutInfo {
  GUID format;
  int bytesPerPixel;
};

// The switch covers the four layouts; the return after it is reached only by a value outside the
// enum and gives a format that matches none of them.
LayoutInfo InfoOf(Layout layout) {
  switch (layout) {
    case Layout::Grey: return {GUID_WICPixelFormat8bppGray, 1};
    case Layout::Bgr: return {GUID_WICPixelFormat24bppBGR, 3};
    case Layout::Bgra: return {GUID_WICPixelFormat32bppBGRA, 4};
    case Layout::Cmyk: return {GUID_WICPixelFormat32bppCMYK, 4};
  }
  return {GUID_NULL, 0};
}

// True for a palette of 1, 2, 4 or 8 bits per pixel. An image with few colours fits a shallower
// palette, so a check for 8 bits alone would reject valid files.
bool IsIndexed(const GUID& format) {
  return IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed);
}

// Picks the container for an input written by the tests. The comparison is case-sensitive, and an
// extension other than bmp, jpg or tif falls through to PNG, so a new input type needs a line
// here.
const GUID& ContainerOf(const std::wstring& name) {
  std::wstring ext = name.substr(name.find_last_of(L'.') + 1);
  if (ext == L"bmp") return GUID_ContainerFormatBmp;
  if (ext == L"jpg") return GUID_ContainerFormatJpeg;
  if (ext == L"tif") return GUID_ContainerFormatTiff;
  return GUID_ContainerFormatPng;
}

// One run of the tool and its result. Both byte vectors hold width * height pixels row by row
// without padding, so a 2 by 2 Bgr case lists 12 bytes, blue first in each group of three.
struct RoundTripCase {
  const char* name;
  Layout layout;
  const wchar_t* inputName;
  int width, height;
  std::vector<uint8_t> input;  // packed in the layout's byte order
  std::vector<std::wstring> options;
  const wchar_t* outputName;
  GUID outputFormat;  // what the written file must hold
  // One value per channel even where the file holds a palette. For a grey palette the test itself
  // widens the values before comparing.
  std::vector<uint8_t> expected;
};

// Serves the flat JPEG case: JPEG is lossy, but a flat 8 by 8 image has no detail to lose, and a
// small error in the value 100 stays inside the band 96 to 127, which gives 110.
std::vector<uint8_t> Repeat(uint8_t value, size_t count) {
  return std::vector<uint8_t>(count, value);
}

// 8 levels: bands of 32 inputs giving 0, 37, 73, 110, 146, 183, 219, 255.
const RoundTripCase kRoundTrips[] = {
    {"grey_png_default_levels", Layout::Grey, L"in.png", 2, 2, {100, 31, 32, 255}, {},
     L"out.png", GUID_WICPixelFormat8bppGray, {110, 0, 37, 255}},
    {"grey_png_to_tiff", Layout::Grey, L"in.png", 2, 2, {100, 31, 32, 255},
     {L"--levels", L"8"}, L"out.tif", GUID_WICPixelFormat8bppGray, {110, 0, 37, 255}},
    {"grey_png_to_bmp_grey_palette", Layout::Grey, L"in.png", 2, 2, {100, 31, 32, 255},
     {L"--grey", L"8"}, L"out.bmp", GUID_WICPixelFormat8bppIndexed, {110, 0, 37, 255}},
    {"grey_jpeg_flat", Layout::Grey, L"in.jpg", 8, 8, Repeat(100, 64), {}, L"out.png",
     GUID_WICPixelFormat8bppGray, Repeat(110, 64)},
    {"grey_two_levels", Layout::Grey, L"in.png", 2, 1, {127, 128}, {L"--grey", L"2"},
     L"out.png", GUID_WICPixelFormat8bppGray, {0, 255}},
    {"grey_one_level", Layout::Grey, L"in.png", 2, 1, {0, 255}, {L"--levels", L"1"},
     L"out.png", GUID_WICPixelFormat8bppGray, {128, 128}},
    {"rgb_png", Layout::Bgr, L"in.png", 2, 2,
     {30, 200, 100, 0, 255, 128, 31, 32, 64, 255, 254, 1}, {L"--levels", L"8"}, L"out.png",
     GUID_WICPixelFormat8bppIndexed, {0, 219, 110, 0, 255, 146, 0, 37, 73, 255, 255, 0}},
    {"rgb_bmp_to_tiff", Layout::Bgr, L"in.bmp", 2, 2,
     {30, 200, 100, 0, 255, 128, 31, 32, 64, 255, 254, 1}, {L"--parms", L"1 8 8 8 8"},
     L"out.tif", GUID_WICPixelFormat24bppBGR,
     {0, 219, 110, 0, 255, 146, 0, 37, 73, 255, 255, 0}},
    {"rgb_tiff_to_bmp", Layout::Bgr, L"in.tif", 2, 2,
     {30, 200, 100, 0, 255, 128, 31, 32, 64, 255, 254, 1}, {}, L"out.bmp",
     GUID_WICPixelFormat24bppBGR, {0, 219, 110, 0, 255, 146, 0, 37, 73, 255, 255, 0}},
    {"rgb_levels_256_unchanged", Layout::Bgr, L"in.png", 2, 1, {30, 200, 100, 1, 2, 3},
     {L"--levels", L"256"}, L"out.png", GUID_WICPixelFormat8bppIndexed, {30, 200, 100, 1, 2, 3}},
    {"rgba_png_alpha_kept", Layout::Bgra, L"in.png", 2, 2,
     {30, 200, 100, 0, 0, 255, 128, 77, 31, 32, 64, 200, 255, 254, 1, 255},
     {L"--levels", L"8"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {0, 219, 110, 0, 0, 255, 146, 77, 0, 37, 73, 200, 255, 255, 0, 255}},
    {"rgba_png_to_tiff_alpha_kept", Layout::Bgra, L"in.png", 2, 1,
     {30, 200, 100, 1, 127, 128, 129, 254}, {L"--levels", L"8"}, L"out.tif",
     GUID_WICPixelFormat32bppBGRA, {0, 219, 110, 1, 110, 146, 146, 254}},
    {"cmyk_tiff", Layout::Cmyk, L"in.tif", 2, 2,
     {100, 31, 32, 255, 200, 0, 64, 128, 1, 2, 3, 4, 250, 160, 96, 63}, {L"--levels", L"8"},
     L"out.tif", GUID_WICPixelFormat32bppCMYK,
     {110, 0, 37, 255, 219, 0, 73, 146, 0, 0, 0, 0, 255, 183, 110, 37}},
    // Panel order of the parameter text, "lock row1 row2 row3 row4": a row at 2
    // levels splits 127 | 128 in exactly one channel.
    {"rgb_parms_row1_is_red", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--parms", L"1 2 256 256 256"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {127, 127, 0, 128, 128, 255}},
    {"rgb_parms_row2_is_green", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--parms", L"1 256 2 256 256"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {127, 0, 127, 128, 255, 128}},
    {"rgb_parms_row3_is_blue", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--parms", L"0 256 256 2 256"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {0, 127, 127, 255, 128, 128}},
    {"rgb_named_red", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--levels", L"256", L"--red", L"2"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {127, 127, 0, 128, 128, 255}},
    {"rgb_named_green", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--green=2", L"--levels=256", L"--unlock"}, L"out.png", GUID_WICPixelFormat8bppIndexed,
     {127, 0, 127, 128, 255, 128}},
    {"rgb_named_blue", Layout::Bgr, L"in.png", 2, 1, {127, 127, 127, 128, 128, 128},
     {L"--blue", L"2", L"--red", L"256", L"--green", L"256"}, L"out.png",
     GUID_WICPixelFormat8bppIndexed, {0, 127, 127, 255, 128, 128}},
    {"cmyk_named_black", Layout::Cmyk, L"in.tif", 2, 1,
     {127, 127, 127, 127, 128, 128, 128, 128}, {L"--levels", L"256", L"--black", L"2"},
     L"out.tif", GUID_WICPixelFormat32bppCMYK, {127, 127, 127, 0, 128, 128, 128, 255}},
    {"cmyk_parms_row2_is_magenta", Layout::Cmyk, L"in.tif", 2, 1,
     {127, 127, 127, 127, 128, 128, 128, 128}, {L"--parms", L"1 256 2 256 256"}, L"out.tif",
     GUID_WICPixelFormat32bppCMYK, {127, 0, 127, 127, 128, 255, 128, 128}},
    {"cmyk_parms_row3_is_yellow", Layout::Cmyk, L"in.tif", 2, 1,
     {127, 127, 127, 127, 128, 128, 128, 128}, {L"--parms", L"1 256 256 2 256"}, L"out.tif",
     GUID_WICPixelFormat32bppCMYK, {127, 127, 0, 127, 128, 128, 255, 128}},
};

class FxhostRoundTrip : public FxhostFolder,
                        public ::testing::WithParamInterface<RoundTripCase> {};

// Writes the input in the case's layout, runs the tool on it, and reads the output back in a known
// pixel format. Pixels and stored format are checked separately, so a right picture in the wrong
// format still fails.
TEST_P(FxhostRoundTrip, WritesThePosterizedImageInItsOwnFormat) {
  const RoundTripCase& c = GetParam();
  LayoutInfo info = InfoOf(c.layout);
  if (c.layout == Layout::Cmyk)
    WriteCmykTiffFile(Path(c.inputName), c.width, c.height, c.input, {});
  else
    WriteWicFile(Path(c.inputName), ContainerOf(c.inputName), info.format, c.width, c.height,
                 c.input);
  // A failed ASSERT inside a helper returns only from that helper, so the test has to stop itself
  // here; otherwise the tool would run on a missing or partial input.
  ASSERT_FALSE(HasFatalFailure());
  // Taken before the run, for the check below that the tool left its input alone.
  std::string inputBytes = ReadBytes(Path(c.inputName));

  std::vector<std::wstring> args = c.options;
  args.push_back(c.inputName);
  args.push_back(c.outputName);
  ProcessResult run = Run(args);
  ASSERT_EQ(run.exitCode, 0u) << run.err;

  // A palette file is read as its colours: each grey as three equal bytes, opaque.
  bool palette = c.layout == Layout::Grey &&
                 IsEqualGUID(c.outputFormat, GUID_WICPixelFormat8bppIndexed);
  // The format the pixels are converted to on reading. Colour palettes are read in the case's own
  // layout, since their expected bytes are already full colours; only a grey palette is read as
  // Bgra.
  LayoutInfo readAs = palette ? InfoOf(Layout::Bgra) : info;
  std::vector<uint8_t> expected = c.expected;
  if (palette) {
    expected.clear();
    // The four greys {110, 0, 37, 255} become 16 bytes, starting 110, 110, 110, 255, to match the
    // four bytes per pixel that are read.
    for (uint8_t v : c.expected) expected.insert(expected.end(), {v, v, v, 255});
  }

  PixelFile out;
  // The bytes arrive in the requested format whatever the file stores, while out.format tells the
  // file's own format, which is checked next.
  ASSERT_TRUE(ReadWicFile(Path(c.outputName), readAs.format, readAs.bytesPerPixel, &out));
  // Palette files of any depth count as indexed (the bit depth is checked through libpng).
  bool indexed = IsEqualGUID(c.outputFormat, GUID_WICPixelFormat8bppIndexed);
  EXPECT_TRUE(indexed ? IsIndexed(out.format) : IsEqualGUID(out.format, c.outputFormat))
      << "the file holds another format";
  EXPECT_EQ(out.width, c.width);
  EXPECT_EQ(out.height, c.height);
  EXPECT_EQ(out.bytes, expected);
  EXPECT_EQ(ReadBytes(Path(c.inputName)), inputBytes) << "the input changed";
  std::vector<std::wstring> both = {c.inputName, c.outputName};
  // Vectors compare element by element, so the expected names are sorted to match the listing. An
  // extra name, such as a leftover temporary file, makes the lists differ too.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(Files(), both) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FxhostRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         CaseName<RoundTripCase>);

// ---------------------------------------------------------------------------------
// --stats: distinct levels per channel of the result, in panel order.

struct StatsCase {
  // One run with --stats. The report is compared with the whole of standard output, so the order
  // of the channels and the singular "1 level" matter as much as the numbers.
  const char* name;
  Layout layout;
  std::vector<std::wstring> options;
  const char* report;
};

// Where channels are set separately they get different counts, so a swapped channel shows. In
// rgb_parms the fourth row, 8, has no channel in an RGB image and must leave no line in the
// report.
const StatsCase kStats[] = {
    {"grey_levels_4", Layout::Grey, {L"--levels", L"4"}, "grey: 4 levels\n"},
    {"grey_levels_1", Layout::Grey, {L"--grey", L"1"}, "grey: 1 level\n"},
    {"rgb_per_channel", Layout::Bgr, {L"--red", L"6", L"--green", L"3", L"--blue", L"2"},
     "red: 6 levels\ngreen: 3 levels\nblue: 2 levels\n"},
    {"rgb_parms", Layout::Bgr, {L"--parms", L"1 5 256 16 8"},
     "red: 5 levels\ngreen: 256 levels\nblue: 16 levels\n"},
    {"rgba_alpha_not_counted", Layout::Bgra, {L"--levels", L"7"},
     "red: 7 levels\ngreen: 7 levels\nblue: 7 levels\n"},
    {"cmyk_per_channel", Layout::Cmyk,
     {L"--cyan", L"2", L"--magenta", L"3", L"--yellow", L"4", L"--black", L"5"},
     "cyan: 2 levels\nmagenta: 3 levels\nyellow: 4 levels\nblack: 5 levels\n"},
};

class FxhostStats : public FxhostFolder, public ::testing::WithParamInterface<StatsCase> {};

// Counts are predictable because the input holds all byte values: a channel reduced to N levels
// then shows exactly N distinct values, for example 6 for --red 6. A smaller set of inputs could
// miss a band and give a lower count.
TEST_P(FxhostStats, CountsTheLevelsOfEachChannel) {
  const StatsCase& c = GetParam();
  LayoutInfo info = InfoOf(c.layout);
  // A ramp of all 256 values in every channel.
  std::vector<uint8_t> ramp;
  // Pixel v holds the value v in all its bytes, so a Bgra ramp is 1024 bytes long. Its alpha also
  // takes 256 values, yet the report must not mention it.
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < info.bytesPerPixel; ++k) ramp.push_back(static_cast<uint8_t>(v));
  // A CMYK result can be written only as TIFF, as the failure cases below check, so those runs
  // need another extension on both sides.
  const wchar_t* input = c.layout == Layout::Cmyk ? L"ramp.tif" : L"ramp.png";
  const wchar_t* output = c.layout == Layout::Cmyk ? L"out.tif" : L"out.png";
  if (c.layout == Layout::Cmyk)
    WriteCmykTiffFile(Path(input), 256, 1, ramp, {});
  else
    WriteWicFile(Path(input), GUID_ContainerFormatPng, info.format, 256, 1, ramp);
  ASSERT_FALSE(HasFatalFailure());

  std::vector<std::wstring> args = c.options;
  // --quiet must not suppress the report, which is asked for explicitly and goes to standard
  // output.
  args.insert(args.end(), {L"--stats", L"--quiet", input, output});
  ProcessResult run = Run(args);
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.out, c.report);
}

INSTANTIATE_TEST_SUITE_P(Channels, FxhostStats, ::testing::ValuesIn(kStats),
                         CaseName<StatsCase>);

// ---------------------------------------------------------------------------------
// Failures: a message, a non-zero exit, and the folder exactly as it was.

struct FailureCase {
  const char* name;
  std::vector<std::wstring> args;
  const char* message;  // part of what fxhost prints on stderr
  // The table expects 2 for refused arguments, such as a level of 0, and 1 for a file, folder or
  // module that cannot be used, such as a missing input. The right message with the wrong status
  // still fails.
  unsigned long exitCode;
};

const FailureCase kFailures[] = {
    {"missing_input", {L"nothere.png", L"out.png"}, "input file not found", 1},
    {"unreadable_input", {L"garbage.png", L"out.png"}, "cannot read", 1},
    {"empty_input", {L"empty.png", L"out.png"}, "cannot read", 1},
    {"bad_effect_path", {L"--effect", L"nothere.dfx", L"in.png", L"out.png"},
     "effect module not found", 1},
    {"effect_is_not_a_module", {L"--effect", L"garbage.png", L"in.png", L"out.png"},
     "cannot load effect module", 1},
    {"effect_without_exports", {L"--effect", L"{bin}TSWFRM40.dll", L"in.png", L"out.png"},
     "has no export FXQuery, FXBeginEffect, FXApplyEffect, FXEndEffect", 1},
    {"effect_refuses_query",
     {L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"noquery", L"in.png",
      L"out.png"},
     "does not answer the host's query", 1},
    {"effect_refuses_parms",
     {L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"refuse", L"in.png",
      L"out.png"},
     "did not accept the parameter text", 1},
    {"effect_fails",
     {L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"fail", L"in.png",
      L"out.png"},
     "the effect failed", 1},
    {"levels_zero", {L"--levels", L"0", L"in.png", L"out.png"}, "from 1 to 256", 2},
    {"red_257", {L"--red", L"257", L"in.png", L"out.png"}, "from 1 to 256", 2},
    {"levels_not_a_number", {L"--levels", L"four", L"in.png", L"out.png"}, "from 1 to 256",
     2},
    {"levels_negative", {L"--black=-3", L"cmyk.tif", L"out.tif"}, "from 1 to 256", 2},
    {"colour_not_in_image", {L"--cyan", L"4", L"in.png", L"out.png"},
     "applies to CMYK images", 2},
    {"grey_option_on_rgb", {L"--grey", L"4", L"in.png", L"out.png"},
     "applies to grey images", 2},
    {"parms_with_levels", {L"--parms", L"1 4 4 4 4", L"--levels", L"4", L"in.png", L"out.png"},
     "cannot be combined", 2},
    {"unknown_option", {L"--posterise", L"in.png", L"out.png"}, "unknown option", 2},
    {"one_file_only", {L"in.png"}, "an input and an output file", 2},
    {"output_exists", {L"in.png", L"existing.png"}, "output exists", 2},
    {"input_is_output", {L"in.png", L"in.png"}, "would overwrite the input", 2},
    {"input_is_output_even_with_overwrite", {L"--overwrite", L"in.png", L".\\IN.PNG"},
     "would overwrite the input", 2},
    {"unknown_output_type", {L"in.png", L"out.gif"}, "cannot tell the output type", 2},
    {"output_folder_missing", {L"in.png", L"nofolder\\out.png"},
     "output folder does not exist", 1},
    {"cmyk_as_png", {L"cmyk.tif", L"out.png"}, "CMYK only as TIFF", 1},
    {"cmyk_as_jpeg", {L"cmyk.tif", L"out.jpg"}, "CMYK only as TIFF", 1},
    {"alpha_as_bmp", {L"rgba.png", L"out.bmp"}, "drop the image's alpha", 1},
    {"alpha_as_jpeg", {L"rgba.png", L"out.jpg"}, "drop the image's alpha", 1},
};

class FxhostFailure : public FxhostFolder,
                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FxhostFailure, ReportsAndWritesNothing) {
  const FailureCase& c = GetParam();
  WriteWicFile(Path(L"in.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat24bppBGR, 2, 1,
               {30, 200, 100, 1, 2, 3});
  WriteWicFile(Path(L"rgba.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat32bppBGRA, 1, 1,
               {30, 200, 100, 77});
  WriteCmykTiffFile(Path(L"cmyk.tif"), 1, 1, {1, 2, 3, 4}, {});
  WriteBytes(Path(L"garbage.png"), "this is not an image\n");
  WriteBytes(Path(L"empty.png"), "");
  WriteBytes(Path(L"existing.png"), "keep me");
  ASSERT_FALSE(HasFatalFailure());
  std::map<std::wstring, std::string> before;
  for (const std::wstring& name : Files()) before[name] = ReadBytes(Path(name));

  ProcessResult run = Run(c.args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
  EXPECT_NE(run.err.find("fxhost: "), std::string::npos) << "stderr: " << run.err;

  std::map<std::wstring, std::string> after;
  for (const std::wstring& name : Files()) after[name] = ReadBytes(Path(name));
  EXPECT_EQ(after, before) << "files were written or changed";
}

INSTANTIATE_TEST_SUITE_P(Paths, FxhostFailure, ::testing::ValuesIn(kFailures),
                         CaseName<FailureCase>);

// ---------------------------------------------------------------------------------

TEST_F(FxhostFolder, OverwriteReplacesAnExistingOutput) {
  WriteWicFile(Path(L"in.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1,
               {100, 31});
  // Not a PNG, so the output can be decoded below only if it was really replaced.
  WriteBytes(Path(L"out.png"), "old content");
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Run({L"--overwrite", L"in.png", L"out.png"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PixelFile out;
  ASSERT_TRUE(ReadWicFile(Path(L"out.png"), GUID_WICPixelFormat8bppGray, 1, &out));
  // No level option is given, so the default of 8 applies: 100 lies in the fourth band and gives
  // 110, 31 lies in the first and gives 0.
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{110, 0}));
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.png", L"out.png"}));
}

TEST_F(FxhostFolder, HelpExplainsTheParameterTextAndEveryOption) {
  ProcessResult run = Run({L"--help"});
  ASSERT_EQ(run.exitCode, 0u);
  for (const char* text :
       {"lock row1 row2 row3 row4", "row 1 grey", "row 1 red, row 2 green, row 3 blue",
        "row 1 cyan, row 2 magenta, row 3 yellow, row 4 black", "alpha", "--parms",
        "--levels", "--grey", "--red", "--green", "--blue", "--cyan", "--magenta",
        "--yellow", "--black", "--unlock", "--effect", "--overwrite", "--stats", "--quiet",
        "--quality", "--strip", "multi-page TIFF",
        "Ctrl+C"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(run.out.find(text), std::string::npos);
  }
}

}  // namespace
