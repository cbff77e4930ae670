// tests/plugin/plugin_fuzz_test.cpp
// Random texts (fixed seed, bounded count) of the bytes that matter to the scanner:
// control characters, blanks, quotes, minus, commas, digits, high and lead bytes and
// Shift-JIS trail bytes. Each text sits at a page's end before a no-access page and goes
// through the token routines and FXBeginEffect; the results are checked against
// properties. Character boundaries come from an independent walk over IsDBCSLeadByte,
// so the same run checks code page 1252 and, under LC_ALL=ja_JP.UTF-8, code page 932.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "base/textscan.h"
#include "tests/support/guarded_text.h"
#include "tests/support/poster_module.h"

namespace {

const int kTexts = 3000;

std::string RandomText(std::mt19937& random) {
  static const char alphabet[] =
      "\x01\x09\x0A\x0D\x1F   \"\"--,,,0123456789aZ@\\|\x7F\x80\x81\x82\x83\x9F\xA0\xDF\xE0\xFC\xFD\xFF"
      "\x40\x5C\x7C";
  std::uniform_int_distribution<int> length(0, 24), pick(0, sizeof alphabet - 2);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

// Offsets of every character start, the terminator last: a lead byte takes the next
// byte with it unless that is the terminator.
std::vector<size_t> Boundaries(const std::string& text) {
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < text.size()) {
    starts.push_back(i);
    bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size();
    i += pair ? 2 : 1;
  }
  starts.push_back(text.size());
  return starts;
}

bool IsBoundary(const std::vector<size_t>& starts, size_t offset) {
  for (size_t s : starts)
    if (s == offset) return true;
  return false;
}

std::string Printable(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += hex[c >> 4];
    out += hex[c & 15];
    out += ' ';
  }
  return out;
}

class Fuzz : public ::testing::Test {
 protected:
  std::mt19937 random{20240229u};
};

TEST_F(Fuzz, CharactersAndTokens) {
  for (int round = 0; round < kTexts; ++round) {
    std::string source = RandomText(random);
    SCOPED_TRACE("text bytes: " + Printable(source));
    GuardedText text(source.c_str());
    const char* s = text.get();
    std::vector<size_t> starts = Boundaries(source);
    size_t count = starts.size() - 1;

    ASSERT_EQ(CharCount(s), count);
    for (size_t k = 0; k <= count + 1; ++k) {
      const char* p = AdvanceChars(s, static_cast<uint32_t>(k));
      if (k <= count) {
        ASSERT_EQ(p, s + starts[k]) << "AdvanceChars by " << k;
      } else {
        ASSERT_EQ(p, nullptr) << "AdvanceChars past the end";
      }
    }

    const char* previous = nullptr;
    for (int n = 0; n <= 6; ++n) {
      const char* token = GetToken(s, n);
      int32_t found = -1;
      int32_t value = GetIntToken(s, n, &found);
      ASSERT_EQ(found, token ? 1 : 0) << "token " << n;
      if (!token) {
        ASSERT_EQ(value, 0);
        for (int later = n + 1; later <= 6; ++later) ASSERT_EQ(GetToken(s, later), nullptr);
        break;
      }
      ASSERT_GE(token, s) << "token " << n;
      ASSERT_LE(token, s + source.size()) << "token " << n;
      ASSERT_TRUE(IsBoundary(starts, token - s)) << "token " << n << " splits a character";
      if (previous) {
        ASSERT_GT(token, previous) << "token " << n;
      }
      ASSERT_EQ(value, ParseInt(token));
      previous = token;
    }
  }
}

TEST_F(Fuzz, TripleCutsOnlyCommas) {
  for (int round = 0; round < kTexts; ++round) {
    std::string source = RandomText(random);
    SCOPED_TRACE("text bytes: " + Printable(source));
    GuardedText copy(source.c_str());
    uint8_t out[3] = {0xAA, 0xAA, 0xAA};
    ParseTriple(copy.get(), out);
    std::vector<size_t> starts = Boundaries(source);
    for (size_t i = 0; i <= source.size(); ++i) {
      char before = source.c_str()[i], after = copy.get()[i];
      if (before == after) continue;
      ASSERT_EQ(before, ',') << "byte " << i << " changed and was no comma";
      ASSERT_EQ(after, 0) << "comma at byte " << i;
      ASSERT_TRUE(IsBoundary(starts, i)) << "comma at byte " << i << " was a trail byte";
    }
    ASSERT_EQ(out[2], static_cast<uint8_t>(ParseInt(copy.get()))) << "the first piece";
  }
}

TEST_F(Fuzz, BeginEffectHoldsTheTokens) {
  static const int element[5] = {0, 1, 3, 2, 4};  // token t goes to element[t]
  for (int round = 0; round < kTexts; ++round) {
    std::string source = RandomText(random);
    SCOPED_TRACE("text bytes: " + Printable(source));
    GuardedText text(source.c_str());
    FxEffectContext context;
    memset(&context, 0, sizeof context);
    ASSERT_EQ(Poster().beginEffect(&context, text.get()), 1);
    ASSERT_NE(context.privateData, nullptr);
    const PosterizeParms* parms = static_cast<const PosterizeParms*>(context.privateData);
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(parms->v[element[t]], GetIntToken(text.get(), t, nullptr)) << "token " << t;
    ASSERT_EQ(Poster().endEffect(&context), 1);
    ASSERT_EQ(context.privateData, nullptr);
  }
}

}  // namespace
