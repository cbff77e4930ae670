// tests/plugin/plugin_parms_test.cpp
// The parameter text through the module's exports, as a host sees it: FXBeginEffect
// turns a text into the block in privateData, and FXGetParms gives a block back as
// text. Each row is read, formatted, and read again from its own formatted text.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/guarded_text.h"
#include "tests/support/poster_module.h"

namespace {

struct ParmsCase {
  const char* name;
  const char* text;     // null: no text
  int32_t v[5];         // block elements [0] to [4]
  const char* formatted;
};

// The block FXBeginEffect makes of a text (the text at a page's end), copied out.
PosterizeParms BeginEffect(const char* text) {
  FxEffectContext context;
  memset(&context, 0, sizeof context);
  PosterizeParms parms = {{-99, -99, -99, -99, -99}};
  if (text) {
    GuardedText guarded(text);
    EXPECT_EQ(Poster().beginEffect(&context, guarded.get()), 1);
  } else {
    EXPECT_EQ(Poster().beginEffect(&context, nullptr), 1);
  }
  EXPECT_NE(context.privateData, nullptr);
  if (context.privateData) parms = *static_cast<PosterizeParms*>(context.privateData);
  EXPECT_EQ(Poster().endEffect(&context), 1);
  return parms;
}

// FXGetParms of a record whose parms is the given block.
std::string GetParms(PosterizeParms parms) {
  FxParmsContext context;
  memset(&context, 0, sizeof context);
  context.parms = &parms;
  char* text = Poster().getParms(&context);
  EXPECT_NE(text, nullptr);
  std::string result = text ? text : "(null)";
  FreeHostText(text);
  return result;
}

void ExpectElements(const PosterizeParms& parms, const int32_t (&v)[5]) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parms.v[i], v[i]) << "element [" << i << "]";
}

class ParmsText : public ::testing::TestWithParam<ParmsCase> {};

TEST_P(ParmsText, ReadFormattedAndReadAgain) {
  const ParmsCase& c = GetParam();
  PosterizeParms parms = BeginEffect(c.text);
  ExpectElements(parms, c.v);
  std::string formatted = GetParms(parms);
  EXPECT_EQ(formatted, c.formatted);
  {
    SCOPED_TRACE("read back from \"" + formatted + "\"");
    ExpectElements(BeginEffect(formatted.c_str()), c.v);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParmsText,
    ::testing::Values(
        ParmsCase{"NullIsDefaults", nullptr, {1, 8, 8, 8, 8}, "1 8 8 8 8"},
        ParmsCase{"EmptyIsZeros", "", {0, 0, 0, 0, 0}, "0 0 0 0 0"},
        ParmsCase{"RowsTwoAndThreeCross", "0 4 6 2 9", {0, 4, 2, 6, 9}, "0 4 6 2 9"},
        ParmsCase{"MissingTokensReadZero", "1 16", {1, 16, 0, 0, 0}, "1 16 0 0 0"},
        ParmsCase{"StoredUnclamped", "1 300 -5 8 8", {1, 300, 8, -5, 8}, "1 300 -5 8 8"},
        ParmsCase{"CommasMakeOneToken", "1,8,8,8,8", {1, 0, 0, 0, 0}, "1 0 0 0 0"},
        ParmsCase{"TabsMakeOneToken", "1\t8\t8\t8\t8", {18888, 0, 0, 0, 0}, "18888 0 0 0 0"},
        ParmsCase{"LockOfFive", "5 8 8 8 8", {5, 8, 8, 8, 8}, "5 8 8 8 8"},
        ParmsCase{"ExtraTokensIgnored", "1 2 3 4 5 6 7", {1, 2, 4, 3, 5}, "1 2 3 4 5"},
        ParmsCase{"LeadingBlanks", "  1 2 3 4 5", {1, 2, 4, 3, 5}, "1 2 3 4 5"},
        ParmsCase{"QuotedTokenReadsZero", "\"x y\" 2 3 4 5", {0, 2, 4, 3, 5}, "0 2 3 4 5"},
        ParmsCase{"WrapsLikeThirtyTwoBits", "4294967297 8 8 8 -4294967295", {1, 8, 8, 8, 1},
                  "1 8 8 8 1"},
        ParmsCase{"LongestText",
                  "-2147483648 -2147483648 -2147483648 -2147483648 -2147483648",
                  {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
                  "-2147483648 -2147483648 -2147483648 -2147483648 -2147483648"},
        ParmsCase{"Extremes", "2147483647 -1 0 -2147483648 256",
                  {INT32_MAX, -1, INT32_MIN, 0, 256}, "2147483647 -1 0 -2147483648 256"}),
    CaseName<ParmsCase>);

TEST(ParmsText, TextIsAFreshParameterTextBlock) {
  PosterizeParms parms = {{1, 8, 8, 8, 8}};
  FxParmsContext context;
  memset(&context, 0, sizeof context);
  context.parms = &parms;
  char* first = Poster().getParms(&context);
  char* second = Poster().getParms(&context);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "each call hands out its own text";
  HGLOBAL handle = GlobalHandle(first);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalSize(handle), 144u);  // a 128-byte block
  EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(context.parms, &parms);
  FreeHostText(first);
  FreeHostText(second);
}

}  // namespace
