// tests/fxhost/fxhost_test.cpp
// fxhost.exe run as a user runs it: image files made here go in, the files it writes
// are read back through the system's decoders. Round trips per image kind and output
// type, the channel order of the parameter text, level statistics, and every failure
// path (message, exit status, and no file written or changed).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "tests/fxhost/fxhost_files.h"
#include "tests/fxhost/fxhost_folder.h"
#include "tests/fxhost/fxhost_process.h"
#include "tests/support/case_name.h"

namespace {

// ---------------------------------------------------------------------------------
// Round trips: known posterized values per image kind, input type and output type.

enum class Layout { Grey, Bgr, Bgra, Cmyk };

struct LayoutInfo {
  GUID format;
  int bytesPerPixel;
};

LayoutInfo InfoOf(Layout layout) {
  switch (layout) {
    case Layout::Grey: return {GUID_WICPixelFormat8bppGray, 1};
    case Layout::Bgr: return {GUID_WICPixelFormat24bppBGR, 3};
    case Layout::Bgra: return {GUID_WICPixelFormat32bppBGRA, 4};
    case Layout::Cmyk: return {GUID_WICPixelFormat32bppCMYK, 4};
  }
  return {GUID_NULL, 0};
}

bool IsIndexed(const GUID& format) {
  return IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed) ||
         IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed);
}

const GUID& ContainerOf(const std::wstring& name) {
  std::wstring ext = name.substr(name.find_last_of(L'.') + 1);
  if (ext == L"bmp") return GUID_ContainerFormatBmp;
  if (ext == L"jpg") return GUID_ContainerFormatJpeg;
  if (ext == L"tif") return GUID_ContainerFormatTiff;
  return GUID_ContainerFormatPng;
}

struct RoundTripCase {
  const char* name;
  Layout layout;
  const wchar_t* inputName;
  int width, height;
  std::vector<uint8_t> input;  // packed in the layout's byte order
  std::vector<std::wstring> options;
  const wchar_t* outputName;
  GUID outputFormat;  // what the written file must hold
  std::vector<uint8_t> expected;
};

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

TEST_P(FxhostRoundTrip, WritesThePosterizedImageInItsOwnFormat) {
  const RoundTripCase& c = GetParam();
  LayoutInfo info = InfoOf(c.layout);
  if (c.layout == Layout::Cmyk)
    WriteCmykTiffFile(Path(c.inputName), c.width, c.height, c.input, {});
  else
    WriteWicFile(Path(c.inputName), ContainerOf(c.inputName), info.format, c.width, c.height,
                 c.input);
  ASSERT_FALSE(HasFatalFailure());
  std::string inputBytes = ReadBytes(Path(c.inputName));

  std::vector<std::wstring> args = c.options;
  args.push_back(c.inputName);
  args.push_back(c.outputName);
  ProcessResult run = Run(args);
  ASSERT_EQ(run.exitCode, 0u) << run.err;

  // A palette file is read as its colours: each grey as three equal bytes, opaque.
  bool palette = c.layout == Layout::Grey &&
                 IsEqualGUID(c.outputFormat, GUID_WICPixelFormat8bppIndexed);
  LayoutInfo readAs = palette ? InfoOf(Layout::Bgra) : info;
  std::vector<uint8_t> expected = c.expected;
  if (palette) {
    expected.clear();
    for (uint8_t v : c.expected) expected.insert(expected.end(), {v, v, v, 255});
  }

  PixelFile out;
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
  std::sort(both.begin(), both.end());
  EXPECT_EQ(Files(), both) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FxhostRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         CaseName<RoundTripCase>);

// ---------------------------------------------------------------------------------
// --stats: distinct levels per channel of the result, in panel order.

struct StatsCase {
  const char* name;
  Layout layout;
  std::vector<std::wstring> options;
  const char* report;
};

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

TEST_P(FxhostStats, CountsTheLevelsOfEachChannel) {
  const StatsCase& c = GetParam();
  LayoutInfo info = InfoOf(c.layout);
  // A ramp of all 256 values in every channel.
  std::vector<uint8_t> ramp;
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < info.bytesPerPixel; ++k) ramp.push_back(static_cast<uint8_t>(v));
  const wchar_t* input = c.layout == Layout::Cmyk ? L"ramp.tif" : L"ramp.png";
  const wchar_t* output = c.layout == Layout::Cmyk ? L"out.tif" : L"out.png";
  if (c.layout == Layout::Cmyk)
    WriteCmykTiffFile(Path(input), 256, 1, ramp, {});
  else
    WriteWicFile(Path(input), GUID_ContainerFormatPng, info.format, 256, 1, ramp);
  ASSERT_FALSE(HasFatalFailure());

  std::vector<std::wstring> args = c.options;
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
  unsigned long exitCode;
};

const FailureCase kFailures[] = {
    {"missing_input", {L"nothere.png", L"out.png"}, "input file not found", 1},
    {"unreadable_input", {L"garbage.png", L"out.png"}, "cannot read", 1},
    {"empty_input", {L"empty.png", L"out.png"}, "cannot read", 1},
    {"bad_effect_path", {L"--effect", L"nothere.dfx", L"in.png", L"out.png"},
     "effect module not found", 1},
    // What is wrong with a module, in words rather than the system's "%1" texts.
    {"effect_is_not_a_module", {L"--effect", L"garbage.png", L"in.png", L"out.png"},
     "cannot load effect module", 1},
    {"effect_is_text", {L"--effect", L"garbage.png", L"in.png", L"out.png"},
     "not a Windows module (a DLL starts with the letters MZ; this file does not)", 1},
    {"effect_is_empty", {L"--effect", L"empty.png", L"in.png", L"out.png"},
     "an empty file, not a module", 1},
    {"effect_is_64_bit", {L"--effect", L"x64.dfx", L"in.png", L"out.png"},
     "a 64-bit (x64) module; fxhost is a 32-bit host and loads only 32-bit (x86) modules", 1},
    {"effect_is_truncated", {L"--effect", L"truncated.dfx", L"in.png", L"out.png"},
     "a truncated module (its contents end at byte", 1},
    {"effect_is_headers_only", {L"--effect", L"stub.dfx", L"in.png", L"out.png"},
     "a truncated module (the file ends before its PE header)", 1},
    // Refused before the system's loader, which would crash on it.
    {"effect_shares_thunks", {L"--effect", L"shared.dfx", L"in.png", L"out.png"},
     "share thunk entries, which the system's loader would overwrite while reading them", 1},
    {"effect_is_a_program", {L"--effect", L"{bin}fxhost.exe", L"in.png", L"out.png"},
     "a program (.exe), not a DLL", 1},
    {"effect_needs_a_missing_dll",
     {L"--effect", L"{bin}fxhost_needs_absent_dll.dfx", L"in.png", L"out.png"},
     "fxhost_needs_absent_dll.dfx needs fxhost_absent.dll, which is neither beside it nor on "
     "the system's search path",
     1},
    {"effect_needs_a_missing_entry_point",
     {L"--effect", L"{bin}fxhost_needs_absent_entry.dfx", L"in.png", L"out.png"},
     "entry point FxhostAbsentCall of TSWFRM40.dll, which TSWFRM40.dll does not export", 1},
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
    // Caught by the host, not by the system's debugger.
    {"effect_crashes",
     {L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"crash", L"in.png",
      L"out.png"},
     "fxhost: the effect crashed (exception 0xC0000005 access violation writing 0x00000000, "
     "fxhost_test_effect.dfx+0x",
     1},
    // After a run that succeeded: the module's state is unknown, so no output either.
    {"effect_crashes_at_its_end",
     {L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"crashend", L"in.png",
      L"out.png"},
     "fxhost: the effect crashed (exception 0xC0000005 access violation writing 0x00000000, "
     "fxhost_test_effect.dfx+0x",
     1},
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
    {"unknown_output_type", {L"in.png", L"out.xcf"}, "cannot tell the output type", 2},
    {"type_without_out_dir", {L"--type", L"png", L"in.png", L"out.png"},
     "apply to many files in one run, with --out-dir", 2},
    {"jobs_without_out_dir", {L"--jobs", L"2", L"in.png", L"out.png"},
     "apply to many files in one run, with --out-dir", 2},
    {"type_unknown", {L"--out-dir", L".", L"--type", L"gif", L"in.png"},
     "--type wants png, jpg, tif, bmp, pgm, ppm, pam, pnm or webp", 2},
    {"jobs_zero", {L"--out-dir", L".", L"--jobs", L"0", L"in.png"}, "--jobs wants a count", 2},
    {"out_dir_without_inputs", {L"--out-dir", L"."}, "at least one input file", 2},
    {"out_dir_with_preview", {L"--out-dir", L".", L"--preview", L"in.png"},
     "cannot be combined with --out-dir", 2},
    {"out_dir_missing", {L"--out-dir", L"nofolder", L"in.png"}, "output folder does not exist",
     1},
    // Two inputs of one name would write one output twice.
    {"out_dir_same_output_twice", {L"--out-dir", L"..", L"in.png", L".\\IN.png"},
     "would both be written to", 2},
    // Into the inputs' own folder under the same names: each would replace its input.
    {"out_dir_is_the_inputs_folder", {L"--out-dir", L".", L"--overwrite", L"in.png"},
     "would overwrite the input", 1},
    {"output_folder_missing", {L"in.png", L"nofolder\\out.png"},
     "output folder does not exist", 1},
    {"cmyk_as_png", {L"cmyk.tif", L"out.png"}, "CMYK only as TIFF", 1},
    {"cmyk_as_jpeg", {L"cmyk.tif", L"out.jpg"}, "CMYK only as TIFF", 1},
    {"alpha_as_bmp", {L"rgba.png", L"out.bmp"}, "drop the image's alpha", 1},
    {"alpha_as_jpeg", {L"rgba.png", L"out.jpg"}, "drop the image's alpha", 1},
};

// A copy of a module whose second import descriptor takes its names from the first
// one's address table, which the system's loader fills with addresses first: the
// loader then reads addresses as names and crashes.
std::string WithSharedThunks(std::string module) {
  auto u16 = [&](size_t at) -> uint32_t {
    return static_cast<unsigned char>(module.at(at)) |
           static_cast<unsigned char>(module.at(at + 1)) << 8;
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto put32 = [&](size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) module.at(at + k) = static_cast<char>(value >> (8 * k));
  };
  const size_t pe = u32(0x3C);
  const size_t optional = pe + 24;
  const uint32_t imports = u32(optional + 104);
  const size_t sections = optional + u16(pe + 20);
  for (uint32_t i = 0; i < u16(pe + 6); ++i) {
    const size_t section = sections + i * 40;
    const uint32_t address = u32(section + 12);
    if (imports >= address && imports - address < u32(section + 16)) {
      const size_t first = u32(section + 20) + (imports - address);
      const size_t second = first + 20;
      EXPECT_NE(u32(second + 12), 0u) << "the module has one import descriptor";
      put32(second + 0, 0);                    // no name table of its own
      put32(second + 16, u32(first + 16));     // the first one's address table
      return module;
    }
  }
  ADD_FAILURE() << "the module's import table is in no section";
  return module;
}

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
  // Damaged copies of the real module: marked 64-bit, cut short in its contents, and
  // cut inside its first header.
  std::string module = ReadBytes(BinFolder() + L"POSTER.dfx");
  ASSERT_GT(module.size(), 4096u);
  size_t pe = static_cast<unsigned char>(module[0x3C]) |
              static_cast<unsigned char>(module[0x3D]) << 8;
  ASSERT_LT(pe + 26, module.size());
  std::string x64 = module;
  x64[pe + 4] = '\x64';  // machine 0x8664
  x64[pe + 5] = '\x86';
  x64[pe + 24] = '\x0B';  // optional header magic 0x20B
  x64[pe + 25] = '\x02';
  WriteBytes(Path(L"x64.dfx"), x64);
  WriteBytes(Path(L"truncated.dfx"), module.substr(0, 4096));
  WriteBytes(Path(L"stub.dfx"), module.substr(0, 0x40));
  WriteBytes(Path(L"shared.dfx"),
             WithSharedThunks(ReadBytes(BinFolder() + L"fxhost_test_effect.dfx")));
  ASSERT_FALSE(HasFatalFailure());
  std::map<std::wstring, std::string> before;
  for (const std::wstring& name : Files()) before[name] = ReadBytes(Path(name));

  ProcessResult run = Run(c.args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
  EXPECT_NE(run.err.find("fxhost: "), std::string::npos) << "stderr: " << run.err;
  EXPECT_EQ(run.out, "") << "a failure printed on stdout";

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
  WriteBytes(Path(L"out.png"), "old content");
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Run({L"--overwrite", L"in.png", L"out.png"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PixelFile out;
  ASSERT_TRUE(ReadWicFile(Path(L"out.png"), GUID_WICPixelFormat8bppGray, 1, &out));
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{110, 0}));
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.png", L"out.png"}));
}

// Output names as long as the file system allows: the temporary name beside the
// output must fit too, whatever the process number.
struct LongNameCase {
  const char* name;
  std::wstring output;
};

std::wstring LongName(wchar_t fill, size_t count, const wchar_t* extension) {
  return std::wstring(count, fill) + extension;
}

const LongNameCase kLongNames[] = {
    {"ascii_240", LongName(L'a', 236, L".png")},
    {"ascii_250", LongName(L'b', 246, L".png")},
    {"ascii_255", LongName(L'c', 251, L".png")},
    {"ascii_255_tiff", LongName(L'd', 251, L".tif")},
    // Two UTF-8 bytes a character: 254 bytes, the most a Unix name holds.
    {"two_byte_254_bytes", LongName(L'\u00e9', 125, L".png")},
    // Four UTF-8 bytes (a surrogate pair) a character: a pair is never split.
    {"surrogate_pairs_252_bytes", [] {
       std::wstring name;
       for (int i = 0; i < 62; ++i) name += L"\U0001F600";
       return name + L".png";
     }()},
};

class FxhostLongName : public FxhostFolder,
                       public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(FxhostLongName, WritesTheOutputAndLeavesNoTemporaryFile) {
  const LongNameCase& c = GetParam();
  WriteWicFile(Path(L"in.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1,
               {100, 31});
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Run({L"in.png", c.output});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  PixelFile out;
  ASSERT_TRUE(ReadWicFile(Path(c.output), GUID_WICPixelFormat8bppGray, 1, &out));
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{110, 0}));
  std::vector<std::wstring> expected = {L"in.png", c.output};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FxhostLongName, ::testing::ValuesIn(kLongNames),
                         CaseName<LongNameCase>);

// Temporary files of runs that died are removed at the next run in that folder; those
// of live runs and every file of another form stay.
TEST_F(FxhostFolder, RemovesTheTemporaryFilesOfDeadRunsOnly) {
  WriteWicFile(Path(L"in.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1,
               {100, 31});
  ASSERT_FALSE(HasFatalFailure());
  // No process has a number this large; this test's own process is alive.
  const std::wstring dead = L"4294967292";
  const std::wstring alive = std::to_wstring(GetCurrentProcessId());
  const std::vector<std::wstring> stale = {
      L"out.png.fxhost-" + dead + L".tmp",
      L"other.tif.fxhost-" + dead + L"-3.tmp",
      L"x.fxhost-" + dead + L".TMP",
  };
  const std::vector<std::wstring> kept = {
      L"live.png.fxhost-" + alive + L".tmp",
      L"notes.fxhost-" + dead + L".txt",
      L"x.fxhost-12ab.tmp",
      L"x.fxhost-" + dead + L"-.tmp",
      L".fxhost-" + dead + L".tmp",
      L"plain.tmp",
  };
  for (const std::wstring& name : stale) WriteBytes(Path(name), "stale");
  for (const std::wstring& name : kept) WriteBytes(Path(name), "keep");
  ProcessResult run = Run({L"--quiet", L"in.png", L"out.png"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<std::wstring> expected = kept;
  expected.push_back(L"in.png");
  expected.push_back(L"out.png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  for (const std::wstring& name : kept) EXPECT_EQ(ReadBytes(Path(name)), "keep");
}

// fxhost.exe is large-address-aware: the header says so, and the effect it hosts can
// reserve address space above 2 GB.
TEST_F(FxhostFolder, IsLargeAddressAware) {
  std::string exe = ReadBytes(BinFolder() + L"fxhost.exe");
  ASSERT_GT(exe.size(), 0x100u);
  size_t pe = static_cast<unsigned char>(exe[0x3C]) | static_cast<unsigned char>(exe[0x3D]) << 8;
  ASSERT_LT(pe + 24, exe.size());
  ASSERT_EQ(exe.compare(pe, 4, std::string("PE\0\0", 4)), 0);
  IMAGE_FILE_HEADER header;
  memcpy(&header, exe.data() + pe + 4, sizeof header);
  EXPECT_TRUE(header.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);

  WriteWicFile(Path(L"in.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1,
               {100, 31});
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run =
      Run({L"--effect", L"{bin}fxhost_test_effect.dfx", L"--parms", L"highmem", L"in.png",
           L"out.png"});
  EXPECT_EQ(run.exitCode, 0u) << "no address space above 2 GB: " << run.err;
}

// ---------------------------------------------------------------------------------
// Many files in one run: --out-dir, --type, --jobs.

class FxhostBatch : public FxhostFolder {
 protected:
  void SetUp() override {
    FxhostFolder::SetUp();
    ASSERT_TRUE(CreateDirectoryW(Path(L"out").c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::wstring& name : FilesIn(Path(L"out\\"))) DeleteFileW(Path(L"out\\" + name).c_str());
    RemoveDirectoryW(Path(L"out").c_str());
    FxhostFolder::TearDown();
  }
  std::vector<std::wstring> Outputs() const { return FilesIn(Path(L"out\\")); }
  // Each file's pixels as the system reads them, converted to 32-bit BGRA.
  std::map<std::wstring, std::vector<uint8_t>> OutputPixels() const {
    std::map<std::wstring, std::vector<uint8_t>> pixels;
    for (const std::wstring& name : Outputs()) {
      PixelFile file;
      EXPECT_TRUE(ReadWicFile(Path(L"out\\" + name), GUID_WICPixelFormat32bppBGRA, 4, &file));
      pixels[name] = file.bytes;
    }
    return pixels;
  }
};

TEST_F(FxhostBatch, WritesEveryInputItCanAndListsTheOthers) {
  WriteWicFile(Path(L"grey.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 2,
               {100, 31, 32, 255});
  WriteWicFile(Path(L"rgb.bmp"), GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 2, 1,
               {30, 200, 100, 0, 255, 128});
  WriteCmykTiffFile(Path(L"cmyk.tif"), 1, 1, {100, 31, 32, 255}, {});
  WriteBytes(Path(L"garbage.png"), "this is not an image\n");
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Run({L"--out-dir", L"out", L"--stats", L"grey.png", L"garbage.png",
                           L"rgb.bmp", L"missing.png", L"cmyk.tif"});
  EXPECT_EQ(run.exitCode, 1u) << run.err;
  EXPECT_EQ(Outputs(), (std::vector<std::wstring>{L"cmyk.tif", L"grey.png", L"rgb.bmp"}));
  PixelFile grey, rgb, cmyk;
  ASSERT_TRUE(ReadWicFile(Path(L"out\\grey.png"), GUID_WICPixelFormat8bppGray, 1, &grey));
  EXPECT_EQ(grey.bytes, (std::vector<uint8_t>{110, 0, 37, 255}));
  ASSERT_TRUE(ReadWicFile(Path(L"out\\rgb.bmp"), GUID_WICPixelFormat24bppBGR, 3, &rgb));
  EXPECT_EQ(rgb.bytes, (std::vector<uint8_t>{0, 219, 110, 0, 255, 146}));
  ASSERT_TRUE(ReadWicFile(Path(L"out\\cmyk.tif"), GUID_WICPixelFormat32bppCMYK, 4, &cmyk));
  EXPECT_EQ(cmyk.bytes, (std::vector<uint8_t>{110, 0, 37, 255}));
  // A line for each file, a summary naming the failures, the levels of each result.
  for (const char* text : {"[1/5] ", "[5/5] ", "3 of 5 files written, 2 failed:\n",
                           "  garbage.png: cannot read", "  missing.png: input file not found"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
  }
  EXPECT_EQ(run.out,
            "grey.png:\ngrey: 4 levels\nrgb.bmp:\nred: 2 levels\ngreen: 2 levels\n"
            "blue: 1 level\ncmyk.tif:\ncyan: 1 level\nmagenta: 1 level\nyellow: 1 level\n"
            "black: 1 level\n");
}

TEST_F(FxhostBatch, TypeNamesTheOutputsAndRefusesWhatItCannotHold) {
  WriteWicFile(Path(L"a.png"), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1,
               {100, 31});
  WriteWicFile(Path(L"b.v2.bmp"), GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 1, 1,
               {30, 200, 100});
  WriteCmykTiffFile(Path(L"c.tif"), 1, 1, {1, 2, 3, 4}, {});
  ASSERT_FALSE(HasFatalFailure());
  // A pattern stands for the files it matches, as the Windows command line leaves it.
  ProcessResult run =
      Run({L"--out-dir", L"out", L"--type", L"jpeg", L"--quiet", L"a.png", L"b.*.bmp", L"c.tif"});
  EXPECT_EQ(run.exitCode, 1u) << run.err;
  EXPECT_EQ(Outputs(), (std::vector<std::wstring>{L"a.jpg", L"b.v2.jpg"}));
  EXPECT_NE(run.err.find("c.tif: cannot write the CMYK result as JPEG"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("[1/3]"), std::string::npos) << "--quiet printed progress lines";
}

TEST_F(FxhostBatch, ManyJobsWriteWhatOneJobWrites) {
  std::vector<std::wstring> args = {L"--out-dir", L"out", L"--parms", L"0 5 3 2 7", L"--quiet"};
  for (int i = 0; i < 12; ++i) {
    int width = 17 + i * 5, height = 3 + i;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<uint8_t>(p * 7 + i * 31);
    std::wstring name = L"in" + std::to_wstring(i) + (i % 2 ? L".png" : L".tif");
    WriteWicFile(Path(name), ContainerOf(name), GUID_WICPixelFormat24bppBGR, width, height,
                 pixels);
    args.push_back(name);
  }
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult one = Run(args);
  ASSERT_EQ(one.exitCode, 0u) << one.err;
  std::map<std::wstring, std::vector<uint8_t>> expected = OutputPixels();
  ASSERT_EQ(expected.size(), 12u);
  args.insert(args.end(), {L"--jobs", L"4", L"--overwrite"});
  ProcessResult four = Run(args);
  ASSERT_EQ(four.exitCode, 0u) << four.err;
  EXPECT_TRUE(OutputPixels() == expected) << "four jobs wrote other pixels than one";
}

// A crash ends the batch: the module is not called again, the rest is not run.
TEST_F(FxhostBatch, StopsAtACrashOfTheEffect) {
  for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"})
    WriteWicFile(Path(name), GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 2, 1, {1, 2});
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Run({L"--out-dir", L"out", L"--effect", L"{bin}fxhost_test_effect.dfx",
                           L"--parms", L"crash", L"a.png", L"b.png", L"c.png"});
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_TRUE(Outputs().empty());
  EXPECT_NE(run.err.find("a.png: the effect crashed (exception 0xC0000005"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("0 of 3 files written, 1 failed, 2 not run (the effect crashed"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(FxhostFolder, HelpExplainsTheParameterTextAndEveryOption) {
  ProcessResult run = Run({L"--help"});
  ASSERT_EQ(run.exitCode, 0u);
  for (const char* text :
       {"lock row1 row2 row3 row4", "row 1 grey", "row 1 red, row 2 green, row 3 blue",
        "row 1 cyan, row 2 magenta, row 3 yellow, row 4 black", "alpha", "--parms",
        "--levels", "--grey", "--red", "--green", "--blue", "--cyan", "--magenta",
        "--yellow", "--black", "--unlock", "--effect", "--overwrite", "--stats", "--quiet",
        "--out-dir", "--type", "--jobs", "--quality", "--strip", "multi-page TIFF",
        "Ctrl+C"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(run.out.find(text), std::string::npos);
  }
}

}  // namespace
