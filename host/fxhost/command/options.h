// host/fxhost/command/options.h
// The command line: what to run, on which files, with which settings.
#ifndef POSTER_FXHOST_OPTIONS_H
#define POSTER_FXHOST_OPTIONS_H

#include <string>
#include <vector>

#include "host/fxhost/image/image.h"

// A level count given by colour name (--red 6): the panel row it sets and the image
// kind the name belongs to.
struct ChannelLevels {
  std::wstring option;  // as typed, e.g. "--red"
  ImageKind kind;
  int row;
  int count;
};

struct Options {
  bool help = false;
  std::wstring input;
  std::wstring output;
  std::wstring effect;       // empty: POSTER.dfx beside fxhost.exe
  bool hasParms = false;     // --parms: the text goes to the effect unchanged
  std::string parms;         // in the ANSI code page
  int allLevels = 0;         // --levels; 0 when not given
  std::vector<ChannelLevels> channels;
  bool unlock = false;
  bool overwrite = false;
  bool stats = false;
  bool quiet = false;
  bool preview = false;      // --preview: the effect's panel and a live preview first
  // Many files in one run: with --out-dir every file named is an input, and each
  // output goes into that folder under its input's name.
  std::wstring outDir;
  std::vector<std::wstring> inputs;
  std::wstring type;         // --type: the outputs' extension (png, jpg, tif, bmp, pgm,
                             // ppm, pam, pnm, webp); empty: each input's own
  int jobs = 1;              // --jobs: files at once
  int quality = 0;           // --quality: JPEG and lossy WebP quality 1..100; 0 when not given
  bool lossless = false;     // --lossless: WebP output lossless whatever the levels
  bool strip = false;        // --strip: no metadata in the output
};

// Reads argv[1..]; a wrong command line fails with EXIT_USAGE.
Options ParseOptions(int argc, wchar_t** argv);
// The parameter text "lock row1 row2 row3 row4" for an image kind: --parms as given, or
// built from --levels, the colour options and --unlock over the defaults "1 8 8 8 8".
// A colour option that the kind has no row for fails with EXIT_USAGE.
std::string ParmsTextFor(const Options& options, ImageKind kind);
// Whether a WebP output of a run with this parameter text is lossless: with
// --lossless; when every colour the kind has keeps its 256 levels (the result is the
// input, kept exactly); and, unless --quality asks for lossy output, when no colour
// has more than 8 levels, where lossless files of posterized photographs are the
// smaller ones (a fifth smaller at 8 levels, half at 4; lossy at quality 90 wins from
// 16 levels on).
bool WebpLossless(const Options& options, const std::string& parms, ImageKind kind);

#endif
