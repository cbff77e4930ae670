// tests/textscan_test.cpp
// Token and character scanning, in the ANSI code page of the run (1252, or 932 under
// LC_ALL=ja_JP.UTF-8). Every text sits at the end of a page followed by a no-access
// page, so an over-read faults.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "plugin/textscan.h"
#include "tests/support/guarded_text.h"

namespace {

struct IntTokenCase {
  const char* text;
  int n;
  int32_t value;
  int32_t found;
};

class IntToken : public ::testing::TestWithParam<IntTokenCase> {};

TEST_P(IntToken, ValueAndFound) {
  const IntTokenCase& c = GetParam();
  GuardedText text(c.text);
  int32_t found = -7;
  EXPECT_EQ(GetIntToken(text.get(), c.n, &found), c.value);
  EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Tokens, IntToken,
                         ::testing::Values(IntTokenCase{"   ", 0, 0, 1}, IntTokenCase{"   ", 1, 0, 0},
                                           IntTokenCase{"8 ", 1, 0, 1}, IntTokenCase{"8 ", 2, 0, 0},
                                           IntTokenCase{"1 8 8 8 8", 0, 1, 1},
                                           IntTokenCase{"1 8 8 8 8", 4, 8, 1},
                                           IntTokenCase{"1 8 8 8 8", 5, 0, 0},
                                           IntTokenCase{"\"a b\" 5", 1, 5, 1},
                                           IntTokenCase{"\"a b\" 5", 0, 0, 1},
                                           IntTokenCase{"\"", 1, 0, 0},
                                           IntTokenCase{"\"abc", 1, 0, 0},
                                           IntTokenCase{"", 0, 0, 1}, IntTokenCase{"", 1, 0, 0}));

TEST(IntToken, NullText) {
  int32_t found = 7;
  EXPECT_EQ(GetIntToken(nullptr, 0, &found), 0);
  EXPECT_EQ(found, 7);
  EXPECT_EQ(GetIntToken("3", 0, nullptr), 3);
}

}  // namespace
