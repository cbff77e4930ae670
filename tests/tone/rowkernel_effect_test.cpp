// tests/tone/rowkernel_effect_test.cpp
// The whole effect through POSTER.dfx, whatever row kernel form its plan picks on this
// processor: for parameter texts that lead to each form, on every data type, every
// destination byte must be the two lookups of the tone map's tables (d = Lc[255 -
// L0[255 - s]], or d = Lc[L0[s]] for CMYK), with a row length that leaves a tail after
// the vector blocks, in separate frames and with one frame as source and destination.
// The test runs again with POSTER_SIMD set to none, sse2, ssse3 and avx2, so the module
// runs as on a processor without vectors, with SSE2 only, and so on; it then also
// checks that the plan keeps to those instruction sets.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/effect_frames.h"
#include "tests/support/poster_module.h"
#include "tone/rowkernel.h"
#include "tone/rowkernel_forms.h"
#include "tone/tonemap.h"

namespace {

struct Channel {
  uint16_t id;
  int element;
};

// The curves a data type uses and the parameter element of each, in byte order.
std::vector<Channel> Channels(int dataType) {
  switch (dataType) {
    case 0:
    case 1:
      return {{TONE_BLACK, 1}};
    case 3:
      return {{TONE_BLUE, 2}, {TONE_GREEN, 3}, {TONE_RED, 1}};
    case 4:
      return {{TONE_CYAN, 1}, {TONE_MAGENTA, 3}, {TONE_YELLOW, 2}, {TONE_BLACK, 4}};
    default:
      return {};
  }
}

// The expected byte for position k of a pixel, from a map set up as the effect sets it.
struct Reference {
  ToneMap map;
  std::vector<Channel> channels;
  int dataType;

  Reference(int type, const char* text) : channels(Channels(type)), dataType(type) {
    // The text is in panel order (lock, rows 1 to 4); elements 2 and 3 hold rows 3 and 2.
    int v[5] = {};
    EXPECT_EQ(sscanf(text, "%d %d %d %d %d", &v[0], &v[1], &v[3], &v[2], &v[4]), 5);
    ToneMapCreate(&map);
    for (const Channel& c : channels) {
      ToneCurve* curve = ToneMapSelectChannel(&map, c.id, 0);
      curve->levels = v[c.element];
      ToneCurveBuild(curve);
    }
  }
  uint8_t operator()(int k, uint8_t s) const {
    const uint8_t* master = map.curves[0].lut;
    const uint8_t* lut = map.curves[channels[k].id - TONE_MASTER].lut;
    return dataType == 4 ? lut[master[s]] : lut[255 - master[255 - s]];
  }
};

struct EffectCase {
  std::string name;
  int dataType;
  const char* text;
};

// Texts for the band form (with and without shifts), the step form's two levels, the
// level form, the copy, one value, and the tables where no vector form fits.
const char* const kTexts[] = {"1 8 8 8 8",     "0 8 5 3 2",         "1 2 2 2 2",
                              "1 40 40 40 40", "0 255 254 253 252", "1 256 256 256 256",
                              "1 1 1 1 1",     "0 2 200 200 200",   "0 7 64 256 -3"};

std::vector<EffectCase> EffectCases() {
  std::vector<EffectCase> cases;
  for (int type : {0, 1, 3, 4})
    for (size_t t = 0; t < sizeof kTexts / sizeof kTexts[0]; ++t)
      cases.push_back(
          {"Type" + std::to_string(type) + "Text" + std::to_string(t), type, kTexts[t]});
  return cases;
}

class WholeEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(WholeEffect, EveryByteAsTheTwoLookups) {
  const EffectCase& c = GetParam();
  SCOPED_TRACE(c.text);
  const Reference reference(c.dataType, c.text);
  const int bpp = CFrame::BytesPerPixel(c.dataType);
  // 269 pixels: all 256 values at every position, and a tail after the blocks.
  const int width = 269, height = 3;
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "one frame" : "two frames");
    LoggedFrame source(width, height, c.dataType), separate(width, height, c.dataType);
    LoggedFrame* destination = inPlace ? &source : &separate;
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * bpp; ++i)
        source.Row(y)[i] = (uint8_t)(i / bpp * 7 + 85 * (i % bpp) + y);
    std::vector<std::vector<uint8_t>> input;
    for (int y = 0; y < height; ++y) input.push_back(source.RowCopy(y));
    FxEffectContext context =
        MakeEffectContext(&source, destination, c.dataType, 0, 0, width - 1, height - 1);
    ASSERT_EQ(Poster().beginEffect(&context, c.text), 1);
    ResetProgress();
    EXPECT_EQ(Poster().applyEffect(&context), 1);
    Poster().endEffect(&context);
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = destination->Row(y);
      for (int i = 0; i < width * bpp; ++i)
        ASSERT_EQ(row[i], reference(i % bpp, input[y][i])) << "row " << y << ", byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RowKernel, WholeEffect, ::testing::ValuesIn(EffectCases()),
                         [](const ::testing::TestParamInfo<EffectCase>& p) {
                           return p.param.name;
                         });

// The instruction sets POSTER_SIMD leaves, as documented: all when unset.
uint32_t Allowed() {
  const char* cap = getenv("POSTER_SIMD");
  if (!cap) return ROWKERNEL_ALL;
  const uint32_t sse = ROWKERNEL_SSE2 | ROWKERNEL_SSSE3;
  const struct {
    const char* name;
    uint32_t features;
  } kCaps[] = {{"none", 0},
               {"sse2", ROWKERNEL_SSE2},
               {"ssse3", sse},
               {"avx2", sse | ROWKERNEL_AVX2},
               {"avx512", ROWKERNEL_ALL}};
  for (const auto& c : kCaps)
    if (!strcmp(cap, c.name)) return c.features;
  ADD_FAILURE() << "POSTER_SIMD=" << cap << " is not a level this test knows";
  return ROWKERNEL_ALL;
}

// The plan of every case above (made by the module's own code, linked here, from the
// same environment) uses only instruction sets the cap leaves; the forms are printed.
TEST(WholeEffectForms, KeepToTheCap) {
  const uint32_t allowed = Allowed();
  EXPECT_EQ(RowKernelFeatures(), RowKernelProcessorFeatures() & allowed);
  for (const EffectCase& c : EffectCases()) {
    SCOPED_TRACE(c.name + " \"" + c.text + "\"");
    const Reference reference(c.dataType, c.text);
    const int bpp = (int)reference.channels.size();
    uint8_t tables[4][256];
    for (int k = 0; k < bpp; ++k)
      for (int v = 0; v < 256; ++v) tables[k][v] = reference(k, (uint8_t)v);
    RowKernel kernel;
    RowKernelPlan(&kernel, bpp, tables, RowKernelFeatures(), ROWKERNEL_IN_CACHE);
    ASSERT_GE(kernel.form, 0);
    const RowKernelForm& form = kRowKernelForms[kernel.form];
    printf("%-12s %-20s %s\n", c.name.c_str(), c.text, form.name);
    EXPECT_EQ(form.features & ~allowed, 0u) << form.name;
  }
}

}  // namespace
