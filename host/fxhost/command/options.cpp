// host/fxhost/command/options.cpp
#include "host/fxhost/command/options.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"

namespace {

// Turns the command line into an Options record and, once the image kind is known, into the
// effect's parameter text. ParseOptions walks the arguments once, checks each value as it is read
// and tests combinations of options only after the loop, so the order of options does not matter
// to those tests. Colour options are merely collected there with their kind and row; ParmsTextFor
// later matches them against the actual image. WebpLossless then reads the finished text back, so
// it treats --parms and the single options alike. Wrong input leaves through Usage or Fail, which
// do not return.
struct ColourOption {
  const wchar_t* name;
  ImageKind kind;
  int row;
};

// The same row number means a different colour in each kind: row 1 is grey, red or cyan. Names
// stand without the leading dashes, which ParseOptions adds when it compares.
const ColourOption kChannels[] = {
    {L"grey", ImageKind::Grey, 1},    {L"gray", ImageKind::Grey, 1},
    {L"red", ImageKind::Rgb, 1},      {L"green", ImageKind::Rgb, 2},
    {L"blue", ImageKind::Rgb, 3},     {L"cyan", ImageKind::Cmyk, 1},
    {L"magenta", ImageKind::Cmyk, 2}, {L"yellow", ImageKind::Cmyk, 3},
    {L"black", ImageKind::Cmyk, 4},
};

[[noreturn]] void Usage(const std::wstring& message) {
  Fail(message + L" (fxhost --help lists the options)", EXIT_USAGE);
}

// An option's whole number from 1 to high, digits only (at most six, so none
// overflows); otherwise a usage failure saying what it wants ("a level count").
int CountFrom1(const std::wstring& option, const std::wstring& text, int high,
               const std::wstring& wanted) {
  // The digit test is needed because wcstol alone would accept leading spaces, a sign or trailing
  // letters. Leading zeros pass, so "08" is 8.
  bool digits = !text.empty() && text.size() <= 6;
  for (wchar_t c : text) digits = digits && c >= L'0' && c <= L'9';
  // Malformed text becomes 0, which is below the range, so the one test that follows refuses both
  // bad text and bad numbers.
  int value = digits ? static_cast<int>(wcstol(text.c_str(), nullptr, 10)) : 0;
  if (value < 1 || value > high)
    Usage(option + L" wants " + wanted + L" from 1 to " + std::to_wstring(high) + L", not \"" +
          text + L"\"");
  return value;
}

int LevelCount(const std::wstring& option, const std::wstring& text) {
  return CountFrom1(option, text, 256, L"a level count");
}

}  // namespace

Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  std::vector<std::wstring> files;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    // A lone "-" is shorter than two characters and so counts as a file name; after "--" names
    // that begin with a dash do too.
    if (onlyFiles || arg.size() < 2 || arg[0] != L'-') {
      files.push_back(arg);
      continue;
    }
    if (arg == L"--") {
      onlyFiles = true;
      continue;
    }
    std::wstring name = arg;
    std::wstring value;
    bool inlineValue = false;
    size_t equals = arg.find(L'=');
    // Only long options are split, at the first equals sign, so a value may itself contain one.
    // The flag keeps "--effect=" (an empty value given) apart from "--effect" (value in the next
    // argument).
    if (arg.compare(0, 2, L"--") == 0 && equals != std::wstring::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    // Steps i past the argument it consumes, so it must be called just once for an option. The
    // next argument is taken even when it begins with a dash.
    auto takeValue = [&]() -> std::wstring {
      if (inlineValue) return value;
      if (i + 1 >= argc) Usage(name + L" needs a value");
      return argv[++i];
    };
    auto noValue = [&]() {
      if (inlineValue) Usage(name + L" takes no value");
    };

    if (name == L"-h" || name == L"--help" || name == L"-?" || name == L"/?") {
      noValue();
      options.help = true;
    } else if (name == L"--effect") {
      options.effect = takeValue();
      if (options.effect.empty()) Usage(L"--effect needs a file name");
    } else if (name == L"--parms") {
      std::wstring text = takeValue();
      bool lossless = true;
      options.parms = ToAnsi(text, &lossless);
      if (!lossless) Usage(L"the --parms text has characters outside the ANSI code page");
      options.hasParms = true;
    } else if (name == L"--levels") {
      options.allLevels = LevelCount(name, takeValue());
    } else if (name == L"--unlock") {
      noValue();
      options.unlock = true;
    } else if (name == L"--overwrite") {
      noValue();
      options.overwrite = true;
    } else if (name == L"--stats") {
      noValue();
      options.stats = true;
    } else if (name == L"--preview") {
      noValue();
      options.preview = true;
    } else if (name == L"--out-dir") {
      options.outDir = takeValue();
      if (options.outDir.empty()) Usage(L"--out-dir needs a folder");
    } else if (name == L"--type") {
      std::wstring type = takeValue();
      for (wchar_t& c : type) c = static_cast<wchar_t>(towlower(c));
      if (type == L"jpeg") type = L"jpg";
      if (type == L"tiff") type = L"tif";
      static const wchar_t* const types[] = {L"png", L"jpg", L"tif", L"bmp", L"pgm",
                                             L"ppm", L"pam", L"pnm", L"webp", L"gif"};
      bool known = false;
      for (const wchar_t* t : types) known = known || type == t;
      if (!known)
        Usage(L"--type wants png, jpg, tif, bmp, pgm, ppm, pam, pnm, webp or gif, not \"" + type +
              L"\"");
      options.type = type;
    } else if (name == L"--jobs") {
      options.jobs = CountFrom1(name, takeValue(), 64, L"a count of files at once");
    } else if (name == L"--quality") {
      options.quality = CountFrom1(name, takeValue(), 100, L"a JPEG quality");
    } else if (name == L"--lossless") {
      noValue();
      options.lossless = true;
    } else if (name == L"--strip") {
      noValue();
      options.strip = true;
    } else if (name == L"--quiet" || name == L"-q") {
      noValue();
      options.quiet = true;
    } else {
      // Left over are the colour names. The table is searched before a value is taken, so an
      // unknown option is reported as such and not as one lacking a value.
      const ColourOption* channel = nullptr;
      for (const ColourOption& c : kChannels)
        if (name == std::wstring(L"--") + c.name) channel = &c;
      if (!channel) Usage(L"unknown option " + name);
      options.channels.push_back(
          ChannelLevels{name, channel->kind, channel->row, LevelCount(name, takeValue())});
    }
  }
  // Comes after the loop but before the checks below: --help needs no files, yet a malformed
  // option elsewhere on the line still fails.
  if (options.help) return options;

  if (options.hasParms &&
      (options.allLevels || !options.channels.empty() || options.unlock))
    Usage(L"--parms gives the whole parameter text; it cannot be combined with --levels, "
          L"a colour option or --unlock");
  if (!options.outDir.empty()) {
    if (options.preview) Usage(L"--preview shows one image; it cannot be combined with --out-dir");
    if (files.empty()) Usage(L"--out-dir needs at least one input file");
    options.inputs = files;
    return options;
  }
  if (!options.type.empty() || options.jobs != 1)
    Usage(L"--type and --jobs apply to many files in one run, with --out-dir");
  if (files.size() < 2) Usage(L"an input and an output file are needed");
  if (files.size() > 2) Usage(L"one input and one output file, not " +
                              std::to_wstring(files.size()) + L" files");
  options.input = files[0];
  options.output = files[1];
  return options;
}

// Order gives the precedence: defaults, then --levels, then colour options in the order typed, the
// last one winning for a row. For an RGB image, --levels 4 --red 6 gives "1 6 4 4 4".
std::string ParmsTextFor(const Options& options, ImageKind kind) {
  if (options.hasParms) return options.parms;
  // Index 0 is the lock flag, so panel rows 1 to 4 index the array directly.
  int rows[5] = {options.unlock ? 0 : 1, 8, 8, 8, 8};
  if (options.allLevels)
    for (int row = 1; row <= 4; ++row) rows[row] = options.allLevels;
  for (const ChannelLevels& channel : options.channels) {
    // This can be tested only here, as ParseOptions does not know the image's kind.
    if (channel.kind != kind)
      Fail(channel.option + L" applies to " + KindName(channel.kind) +
               L" images, and the input is a " + KindName(kind) + L" image",
           EXIT_USAGE);
    rows[channel.row] = channel.count;
  }
  char text[64];
  snprintf(text, sizeof text, "%d %d %d %d %d", rows[0], rows[1], rows[2], rows[3],
           rows[4]);
  return text;
}

bool WebpLossless(const Options& options, const std::string& parms, ImageKind kind) {
  if (options.lossless) return true;
  int rows[5] = {};
  // Text that does not begin with five whole numbers gives no level counts to judge by, so only
  // --lossless could have made it lossless.
  if (sscanf(parms.c_str(), "%d %d %d %d %d", &rows[0], &rows[1], &rows[2], &rows[3], &rows[4]) != 5)
    return false;
  // Rows the kind does not use must not count: "1 256 8 8 8" on a grey image keeps every level,
  // though rows 2 to 4 hold 8.
  const int used = kind == ImageKind::Grey ? 1 : kind == ImageKind::Rgb ? 3 : 4;
  bool every = true, few = true;
  for (int row = 1; row <= used; ++row) {
    every = every && rows[row] >= 256;
    few = few && rows[row] <= 8;
  }
  // A quality of 0 means --quality was not given. The default "1 8 8 8 8" is therefore lossless,
  // but lossy with --quality 80; RGB rows 256, 256 and 4 meet neither test and are lossy.
  return every || (few && options.quality == 0);
}
