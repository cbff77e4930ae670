// tests/fxhost/codecs/codecs_fixture.h
// The fixture of the codec tests: fxhost.exe on files made here through libpng,
// libjpeg-turbo and libtiff. Every pixel kind gives the 8-bit pixels the library decodes
// (16-bit rounded, palettes expanded, low-bit greys scaled, associated alpha undone,
// floats scaled), grey stays grey; damaged files fail with a message naming the file;
// every TIFF page is written; the metadata each type holds is carried (and --strip drops
// it); a PNG of few colours is written as a palette image; JPEG output keeps the input's
// quality and sampling. One file per kind of case, all in one executable.
//
// The effect runs at 256 levels (unchanged pixels) unless a case says otherwise, and
// pixel results are read back from an uncompressed TIFF written by fxhost.
#ifndef POSTER_TESTS_CODECS_FIXTURE_H
#define POSTER_TESTS_CODECS_FIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <tiffio.h>

#include "tests/fxhost/codecs/codec_files.h"
#include "tests/fxhost/fxhost_folder.h"
#include "tests/support/case_name.h"

// What fxhost must write: samples as a TIFF stores them (RGB order, alpha last).
struct Expected {
  int photometric = PHOTOMETRIC_MINISBLACK;
  int samples = 1;
  bool alpha = false;
  std::vector<uint8_t> data;
};

// A sample of the given bits as 8 bits, rounded.
uint8_t Scale(uint64_t v, int bits);

// A sample of up to 16 bits for pixel i, channel c, spread over the whole range.
uint32_t Pattern(size_t i, int c, int bits);

// Samples packed MSB first into rows of whole bytes (bits 1, 2, 4, 8, 16 big-endian).
void PutSample(std::vector<uint8_t>* row, size_t index, int bits, uint32_t v, bool bigEndian);

// n bytes of noise, the same for the same seed.
std::string Noise(int n, int seed);

// The TIFF pages fxhost wrote hold the frames (RGBA, each width x height) exactly: an
// opaque frame as RGB; a fully transparent pixel's colour is not compared.
void ExpectPages(const std::wstring& tiff, int width, int height,
                 const std::vector<std::vector<uint8_t>>& frames);

class Codecs : public FxhostFolder {
 protected:
  // Runs fxhost on input, writing out (256 levels unless options say otherwise).
  ProcessResult Posterize(const std::wstring& input, const std::wstring& output,
                          std::vector<std::wstring> options = {L"--levels", L"256"});

  // The output is a one-page 8-bit TIFF of the size given holding exactly e.
  void ExpectWritten(const std::wstring& output, int width, int height, const Expected& e);
};

#endif
