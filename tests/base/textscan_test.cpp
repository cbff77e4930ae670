// tests/base/textscan_test.cpp
// Token and character scanning, in the ANSI code page of the run (1252, or 932 under
// LC_ALL=ja_JP.UTF-8). Rows whose answer depends on the code page carry both answers,
// so each run checks its own. Every text sits at the end of a page followed by a
// no-access page, so an over-read faults.
//
// Shift-JIS bytes used below: 83 5C "ソ" and 95 5C "表" (trail byte '\'), 83 7C "ポ"
// (trail '|'), 81 40 the ideographic space (trail '@'). No trail byte can be a blank,
// digit, minus, comma or quote, so where a code page 932 run must not split a
// character at such a byte, the rows pair a lead byte with it (81 20, 81 22, 81 2C):
// the module steps by the lead-byte ranges, whatever follows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/textscan.h"
#include "tests/support/case_name.h"
#include "tests/support/guarded_text.h"

namespace {

// GetACP reports the code page of the running process, so the choice between a row's two answers
// is made while the test runs, not when the table is built.
bool Cp932() { return GetACP() == 932; }

// Offset of p in text, or -1 for none.
int Offset(const char* text, const char* p) { return p ? static_cast<int>(p - text) : -1; }

TEST(CodePage, RunsInTheCodePageOfItsLocale) {
  char locale[64] = "";
  GetEnvironmentVariableA("LC_ALL", locale, sizeof locale);
  // rfind with position 0 can match only at the start, which makes this a prefix test:
  // "ja_JP.UTF-8" passes. An unset variable leaves the buffer empty, and the run is then expected
  // to be in 1252.
  bool japanese = std::string(locale).rfind("ja_JP", 0) == 0;
  // The assertion ends only this test. In a run with some third code page the other tests still go
  // on and take the 1252 answers, since Cp932() is false there.
  ASSERT_EQ(GetACP(), japanese ? 932u : 1252u) << "LC_ALL=" << locale;
  EXPECT_EQ(CodePageInfo.multiByte, japanese ? 1u : 0u);
  EXPECT_EQ(CodePageInfo.maxCharSize, japanese ? 2u : 1u);
  // The first lead-byte range of 932 starts at 0x81; 1252 has no ranges, so the first entry must
  // be 0.
  EXPECT_EQ(CodePageInfo.leadRanges[0], japanese ? 0x81 : 0);
}

struct LeadByteCase {
  const char* name;
  uint8_t byte;
  int lead932;
};

class LeadByte : public ::testing::TestWithParam<LeadByteCase> {};

TEST_P(LeadByte, OnlyInDoubleByteCodePage) {
  const LeadByteCase& c = GetParam();
  // IsLeadByte may answer with any nonzero value, so its result is reduced to a bool first. In
  // 1252 the right side is false for every row, whatever lead932 says.
  EXPECT_EQ(IsLeadByte(c.byte) != 0, Cp932() && c.lead932);
}

// The bytes sit on the edges of the two lead-byte ranges of 932, 81 to 9F and E0 to FC. The bytes
// 80, A0, DF and FD are their outer neighbours, so a range that is off by one at either end fails
// here.
INSTANTIATE_TEST_SUITE_P(Bytes, LeadByte,
                         ::testing::Values(LeadByteCase{"x81", 0x81, 1}, LeadByteCase{"x9F", 0x9F, 1},
                                           LeadByteCase{"xE0", 0xE0, 1}, LeadByteCase{"xFC", 0xFC, 1},
                                           LeadByteCase{"x80", 0x80, 0}, LeadByteCase{"xA0", 0xA0, 0},
                                           LeadByteCase{"xDF", 0xDF, 0}, LeadByteCase{"xFD", 0xFD, 0},
                                           LeadByteCase{"Ascii", 'A', 0}, LeadByteCase{"Nul", 0, 0}),
                         CaseName<LeadByteCase>);

// Character stepping: CharCount, CharAt at the start, AdvanceChars by n.
struct StepCase {
  const char* name;
  const char* text;
  uint32_t count1252, count932;
  // A double-byte character has its lead byte in the low half and its trail byte in the high half,
  // the order in which a little-endian 16-bit load sees them: 83 5C gives 0x5C83.
  CharCode code1252, code932;
};

class Stepping : public ::testing::TestWithParam<StepCase> {};

// CharCount must take a lead byte and the byte after it as one character, except when that next
// byte is the terminator. "\x83\x5C\x83" is therefore two characters in 932: the pair 83 5C, then
// the lone 83, whose code is just the byte.
TEST_P(Stepping, CountAndCode) {
  const StepCase& c = GetParam();
  GuardedText text(c.text);
  EXPECT_EQ(CharCount(text.get()), Cp932() ? c.count932 : c.count1252);
  EXPECT_EQ(CharAt(text.get()), Cp932() ? c.code932 : c.code1252);
}

// Some literals are broken in two because a hex escape takes in every hex digit that follows it:
// "\x7C" directly followed by B would read as the single escape \x7CB.
INSTANTIATE_TEST_SUITE_P(
    Texts, Stepping,
    ::testing::Values(StepCase{"Empty", "", 0, 0, 0, 0}, StepCase{"Ascii", "ab", 2, 2, 'a', 'a'},
                      StepCase{"Katakana5C", "\x83\x5C", 2, 1, 0x83, 0x5C83},
                      StepCase{"Katakana7C", "A\x83\x7C" "B", 4, 3, 'A', 'A'},
                      StepCase{"Pipe7C", "\x83\x7C", 2, 1, 0x83, 0x7C83},
                      StepCase{"IdeographicSpace40", "\x81\x40", 2, 1, 0x81, 0x4081},
                      StepCase{"KanjiThenDigit", "\x95\x5C" "1", 3, 2, 0x95, 0x5C95},
                      StepCase{"LeadAtEnd", "\x83", 1, 1, 0x83, 0x83},
                      StepCase{"AsciiThenLeadAtEnd", "A\x83", 2, 2, 'A', 'A'},
                      StepCase{"CharThenLeadAtEnd", "\x83\x5C\x83", 3, 2, 0x83, 0x5C83}),
    CaseName<StepCase>);

struct AdvanceCase {
  const char* name;
  const char* text;
  uint32_t n;
  // Byte offset of the result from the start of the text, or -1 where AdvanceChars must return
  // null.
  int off1252, off932;
};

class Advance : public ::testing::TestWithParam<AdvanceCase> {};

// The terminator is a position that can be reached, but nothing beyond it is: "R" gives offset 1
// for n = 1 and null for n = 2. For 83 5C 41 and n = 2, 932 steps over the pair and the A to
// offset 3, while 1252 is only at offset 2.
TEST_P(Advance, ReachesCharacterOrNone) {
  const AdvanceCase& c = GetParam();
  GuardedText text(c.text);
  EXPECT_EQ(Offset(text.get(), AdvanceChars(text.get(), c.n)), Cp932() ? c.off932 : c.off1252);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Advance,
    ::testing::Values(AdvanceCase{"R0", "R", 0, 0, 0}, AdvanceCase{"R1", "R", 1, 1, 1},
                      AdvanceCase{"R2", "R", 2, -1, -1}, AdvanceCase{"Empty0", "", 0, 0, 0},
                      AdvanceCase{"Empty1", "", 1, -1, -1},
                      AdvanceCase{"Katakana1", "\x83\x5C" "A", 1, 1, 2},
                      AdvanceCase{"Katakana2", "\x83\x5C" "A", 2, 2, 3},
                      AdvanceCase{"Katakana3", "\x83\x5C" "A", 3, 3, -1},
                      AdvanceCase{"LeadAtEnd1", "\x83", 1, 1, 1},
                      AdvanceCase{"LeadAtEnd2", "\x83", 2, -1, -1}),
    CaseName<AdvanceCase>);

// Null gives null from the functions that return a position and 0 from those that return a number.
// A caller can't tell null from an empty text by CharCount or ParseInt, but it can by AdvanceChars
// with n = 0, which returns the text itself when it is empty.
TEST(Stepping, NullGivesNeutralResults) {
  EXPECT_EQ(NextChar(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(CharAt(nullptr), 0);
  EXPECT_EQ(CharCount(nullptr), 0u);
  EXPECT_EQ(AdvanceChars(static_cast<const char*>(nullptr), 0), nullptr);
  EXPECT_EQ(SkipBlanks(nullptr), nullptr);
  EXPECT_EQ(FindChar(nullptr, ' '), nullptr);
  EXPECT_EQ(ParseInt(nullptr), 0);
  EXPECT_EQ(GetToken(nullptr, 0), nullptr);
}

struct SkipCase {
  const char* name;
  const char* text;
  int off;
};

class Skip : public ::testing::TestWithParam<SkipCase> {};

// Blanks are the space and the control characters below it. The terminator is not one of them, so
// a text of blanks alone gives its end ("   " gives 3) and not null.
TEST_P(Skip, StopsAtFirstNonBlank) {
  const SkipCase& c = GetParam();
  GuardedText text(c.text);
  EXPECT_EQ(Offset(text.get(), SkipBlanks(text.get())), c.off);
}

// The ideographic space is not a blank in either code page (81 is no blank in 1252).
INSTANTIATE_TEST_SUITE_P(Texts, Skip,
                         ::testing::Values(SkipCase{"Spaces", "   x", 3},
                                           SkipCase{"ControlCharacters", "\t\r\n\x01\x1F x", 6},
                                           SkipCase{"OnlyBlanks", "   ", 3}, SkipCase{"Empty", "", 0},
                                           SkipCase{"NoBlank", "x ", 0},
                                           SkipCase{"IdeographicSpace", "\x81\x40" "5", 0},
                                           SkipCase{"BlankThenKatakana", " \x83\x5C", 1},
                                           SkipCase{"BlankThenLeadAtEnd", " \x81", 1}),
                         CaseName<SkipCase>);

struct FindCase {
  const char* name;
  const char* text;
  char c;
  // Offset of the first match in each code page, -1 for none.
  int off1252, off932;
};

class Find : public ::testing::TestWithParam<FindCase> {};

// The search goes by whole characters, so a byte that is the second half of a pair never matches.
// In 81 22 78 22 the quote is found at offset 1 in 1252; 932 takes 81 22 as one character and
// finds the quote at offset 3.
TEST_P(Find, FirstWholeCharacter) {
  const FindCase& c = GetParam();
  GuardedText text(c.text);
  EXPECT_EQ(Offset(text.get(), FindChar(text.get(), c.c)), Cp932() ? c.off932 : c.off1252);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Find,
    ::testing::Values(FindCase{"Space", "ab c", ' ', 2, 2}, FindCase{"Absent", "abc", ' ', -1, -1},
                      FindCase{"Empty", "", ' ', -1, -1}, FindCase{"AtStart", " ", ' ', 0, 0},
                      FindCase{"Quote", "a\"b", '"', 1, 1},
                      FindCase{"SpaceAfterLead", "\x81 x", ' ', 1, -1},
                      FindCase{"QuoteAfterLead", "\x81\"x\"", '"', 1, 3},
                      FindCase{"SpaceAfterKatakana", "\x83\x5C x", ' ', 2, 2},
                      FindCase{"LeadAtEnd", "a\x83", ' ', -1, -1}),
    CaseName<FindCase>);

struct IntCase {
  const char* name;
  const char* text;
  int32_t value;
};

class Int : public ::testing::TestWithParam<IntCase> {};

// One expected value serves both code pages: a byte such as 81 or 83 ends the number in 1252 as a
// character that is no digit, and in 932 as the start of one.
TEST_P(Int, Value) {
  const IntCase& c = GetParam();
  GuardedText text(c.text);
  EXPECT_EQ(ParseInt(text.get()), c.value);
}

// The rows fix the rules that callers depend on. A minus anywhere makes the result negative, and a
// second one does not turn it back. Control characters are passed over, but a space ends the
// number even at the start, so " 5" is 0. Digits past 32 bits wrap: 99999999999 less 23 times
// 4294967296 leaves 1215752191. The sign is applied after the wrap, so -4294967297 becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, Int,
    ::testing::Values(IntCase{"LetterEnds", "12x3", 12}, IntCase{"Negative", "-7", -7},
                      IntCase{"MinusAnywhere", "1-2", -12}, IntCase{"LeadingSpaceEnds", " 5", 0},
                      IntCase{"TabSkipped", "1\t2", 12}, IntCase{"Empty", "", 0},
                      IntCase{"TwoMinus", "--5", -5}, IntCase{"TrailingMinus", "5-", -5},
                      IntCase{"ControlSkipped", "\x01" "5", 5},
                      IntCase{"Max", "2147483647", INT32_MAX},
                      IntCase{"MaxPlusOneWraps", "2147483648", INT32_MIN},
                      IntCase{"AllOnesWraps", "4294967295", -1},
                      IntCase{"TwoToThe32Wraps", "4294967296", 0},
                      IntCase{"TwoToThe32PlusOneWraps", "4294967297", 1},
                      IntCase{"ElevenDigitsWrap", "99999999999", 1215752191},
                      IntCase{"NegatedAfterWrap", "-4294967297", -1},
                      IntCase{"KatakanaEnds", "7\x83\x5C" "9", 7},
                      IntCase{"IdeographicSpaceEnds", "1\x81\x40" "2", 1},
                      IntCase{"LeadEnds", "\x81" "5", 0}, IntCase{"LeadAtEnd", "5\x83", 5}),
    CaseName<IntCase>);

// GetToken's position and GetIntToken's value and found flag for token n.
struct TokenCase {
  const char* name;
  const char* text;
  // Tokens are counted from 0.
  int n;
  int off1252;
  int32_t value1252;
  int off932;
  int32_t value932;
};

class Token : public ::testing::TestWithParam<TokenCase> {};

// Position, value and found flag are checked together because the value alone is ambiguous: 0
// stands for a token without leading digits as well as for no token.
TEST_P(Token, PositionValueAndFound) {
  const TokenCase& c = GetParam();
  GuardedText text(c.text);
  int off = Cp932() ? c.off932 : c.off1252;
  EXPECT_EQ(Offset(text.get(), GetToken(text.get(), c.n)), off);
  // The start value is neither 0 nor 1, so a flag that was never written fails the check below.
  int32_t found = -7;
  EXPECT_EQ(GetIntToken(text.get(), c.n, &found), Cp932() ? c.value932 : c.value1252);
  // The flag follows the position and not the value. Token 0 of "   " is the empty one at the
  // terminator, offset 3: its value is 0, yet it counts as found.
  EXPECT_EQ(found, off >= 0 ? 1 : 0);
  // The flag pointer is optional, and leaving it out must not change the value.
  EXPECT_EQ(GetIntToken(text.get(), c.n, nullptr), Cp932() ? c.value932 : c.value1252);
}

// Fills the two 1252 fields and the two 932 fields with one answer, for rows that don't depend on
// the code page.
#define SAME(off, value) off, value, off, value
// Only a space ends an unquoted token; any blanks after it are then skipped. A tab inside a token
// stays there, so "1\t2 3" has token 0 with the value 12 and token 1 at offset 4. A quoted token
// runs to its closing quote, and without one there is no next token. In 22 81 22 20 37 the closing
// quote is the trail byte of a pair in 932, so only 1252 finds the 7 at offset 4.
INSTANTIATE_TEST_SUITE_P(
    Texts, Token,
    ::testing::Values(
        TokenCase{"BlanksToken0", "   ", 0, SAME(3, 0)}, TokenCase{"BlanksToken1", "   ", 1, SAME(-1, 0)},
        TokenCase{"TrailingSpaceToken1", "8 ", 1, SAME(2, 0)},
        TokenCase{"TrailingSpaceToken2", "8 ", 2, SAME(-1, 0)},
        TokenCase{"DefaultsToken0", "1 8 8 8 8", 0, SAME(0, 1)},
        TokenCase{"DefaultsToken4", "1 8 8 8 8", 4, SAME(8, 8)},
        TokenCase{"DefaultsToken5", "1 8 8 8 8", 5, SAME(-1, 0)},
        TokenCase{"QuotedToken0", "\"a b\" 5", 0, SAME(0, 0)},
        TokenCase{"QuotedToken1", "\"a b\" 5", 1, SAME(6, 5)},
        TokenCase{"QuotedThenQuoted", "\"a\" \"b c\" 9", 2, SAME(10, 9)},
        TokenCase{"LoneQuote", "\"", 1, SAME(-1, 0)},
        TokenCase{"UnclosedQuote", "\"abc", 1, SAME(-1, 0)},
        TokenCase{"EmptyToken0", "", 0, SAME(0, 0)}, TokenCase{"EmptyToken1", "", 1, SAME(-1, 0)},
        TokenCase{"TabInsideToken0", "1\t2 3", 0, SAME(0, 12)},
        TokenCase{"TabInsideToken1", "1\t2 3", 1, SAME(4, 3)},
        TokenCase{"BlanksBetween", "1 \t 2", 1, SAME(4, 2)},
        TokenCase{"LeadingBlanks", "  7", 0, SAME(2, 7)},
        TokenCase{"SpaceAfterLead", "\x81 7", 1, 2, 7, -1, 0},
        TokenCase{"QuoteAfterLead", "\"\x81\" 7", 1, 4, 7, -1, 0},
        TokenCase{"KatakanaToken0", "\x83\x5C 8", 0, SAME(0, 0)},
        TokenCase{"KatakanaToken1", "\x83\x5C 8", 1, SAME(3, 8)},
        TokenCase{"IdeographicSpaceInToken", "\x95\x5C\x81\x40" "3 4", 1, SAME(6, 4)},
        TokenCase{"LeadAtEnd", "8\x83", 1, SAME(-1, 0)},
        TokenCase{"LeadAtEndToken1", "8 \x83", 1, SAME(2, 0)}),
    CaseName<TokenCase>);
#undef SAME

// Null text is the one case here in which the flag is not written, whereas a missing token sets it
// to 0. A caller that may pass null has to give the flag a value beforehand.
TEST(Token, NullTextLeavesFoundAlone) {
  int32_t found = 7;
  EXPECT_EQ(GetIntToken(nullptr, 0, &found), 0);
  EXPECT_EQ(found, 7);
}

struct TripleCase {
  const char* name;
  const char* text;
  // The length is carried along because the cut text holds terminators in its middle, where strlen
  // would stop.
  size_t size;  // bytes with the terminator
  uint8_t out1252[3];
  const char* after1252;  // the text's bytes afterwards, size of them
  uint8_t out932[3];
  const char* after932;
};

class Triple : public ::testing::TestWithParam<TripleCase> {};

// ParseTriple works in the caller's buffer: it overwrites commas with terminators and reads each
// piece as a number. It therefore needs writable text, and the text is no longer whole afterwards.
TEST_P(Triple, OutputAndCutText) {
  const TripleCase& c = GetParam();
  GuardedText text(c.text, c.size);
  // The fill value shows up any output byte left unwritten; missing pieces must come out as 0, as
  // the row "7" with {0, 0, 7} expects.
  uint8_t out[3] = {0xAA, 0xAA, 0xAA};
  ParseTriple(text.get(), out);
  const uint8_t* want = Cp932() ? c.out932 : c.out1252;
  EXPECT_EQ(out[0], want[0]);
  EXPECT_EQ(out[1], want[1]);
  EXPECT_EQ(out[2], want[2]);
  // Both strings are built with an explicit size, so the comparison goes past the first
  // terminator. A comma is replaced by exactly one byte, which keeps the length the same before
  // and after.
  std::string after(text.get(), c.size), expected(Cp932() ? c.after932 : c.after1252, c.size);
  EXPECT_EQ(after, expected);
}

// sizeof counts the terminator, so "255,0,0" passes 8. This holds only for a literal; a pointer
// would give its own size.
#define T(literal) literal, sizeof(literal)
// The after texts are broken up behind \0 where a digit follows, since "\00" would be read as one
// octal escape.
#define SAME(o0, o1, o2, after) {o0, o1, o2}, after, {o0, o1, o2}, after
// The first number goes to out[2] and the third to out[0], each cut to its low eight bits: 256
// gives 0 and -1 gives 255. A space after a comma makes its piece 0, because ParseInt stops at it.
// In "1,2,3,4" the third comma is cut too, and the 4 is ignored. In 932 the first comma of 81 2C
// 35 2C 36 belongs to a pair, so only the second splits the text and 6 lands in out[1].
INSTANTIATE_TEST_SUITE_P(
    Texts, Triple,
    ::testing::Values(
        TripleCase{"Red", T("255,0,0"), SAME(0, 0, 255, "255\0" "0\0" "0")},
        TripleCase{"SpacesAfterCommas", T("10, 20, 30"), SAME(0, 0, 10, "10\0 20\0 30")},
        TripleCase{"FirstLandsLast", T("255,128,0"), SAME(0, 128, 255, "255\0" "128\0" "0")},
        TripleCase{"LowEightBits", T("256,-1,0"), SAME(0, 255, 0, "256\0-1\0" "0")},
        TripleCase{"WrappedThenLowBits", T("4294967551,0,0"), SAME(0, 0, 255, "4294967551\0" "0\0" "0")},
        TripleCase{"NoComma", T("7"), SAME(0, 0, 7, "7")},
        TripleCase{"OneComma", T("1,2"), SAME(0, 2, 1, "1\0" "2")},
        TripleCase{"TrailingComma", T("1,2,"), SAME(0, 2, 1, "1\0" "2\0")},
        TripleCase{"Empty", T(""), SAME(0, 0, 0, "")},
        TripleCase{"LeadingCommas", T(",,5"), SAME(5, 0, 0, "\0\0" "5")},
        TripleCase{"FourPieces", T("1,2,3,4"), SAME(3, 2, 1, "1\0" "2\0" "3\0" "4")},
        TripleCase{"CommaAfterLead", T("\x81,5,6"), {6, 5, 0}, "\x81\0" "5\0" "6", {0, 6, 0},
                   "\x81,5\0" "6"},
        TripleCase{"LeadAtEnd", T("1,\x83"), SAME(0, 0, 1, "1\0\x83")}),
    CaseName<TripleCase>);
#undef SAME
#undef T

TEST(Triple, NullTextOrOutputDoesNothing) {
  uint8_t out[3] = {1, 2, 3};
  ParseTriple(nullptr, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 3);
  // Without an output the text must stay uncut, so the null check has to come before the first
  // comma is overwritten.
  GuardedText text("4,5,6");
  ParseTriple(text.get(), nullptr);
  EXPECT_STREQ(text.get(), "4,5,6");
}

struct SameTextCase {
  const char* name;
  const char* a;
  const char* b;
  int same;
};

class SameText : public ::testing::TestWithParam<SameTextCase> {};

// The result is compared with exactly 1 or 0, unlike that of IsLeadByte. A shared beginning is not
// enough ("patch" against "patches" is 0), and null on one side makes the texts differ.
TEST_P(SameText, IgnoresCaseOnly) {
  const SameTextCase& c = GetParam();
  EXPECT_EQ(SameTextNoCase(c.a, c.b), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SameText,
    ::testing::Values(SameTextCase{"CapitalClassName", "MSCTLS_TRACKBAR32", "msctls_trackbar32", 1},
                      SameTextCase{"MixedCase", "Patch", "pATCH", 1},
                      SameTextCase{"Longer", "patch", "patches", 0},
                      SameTextCase{"Different", "patch", "static", 0},
                      SameTextCase{"BothEmpty", "", "", 1}, SameTextCase{"NullFirst", nullptr, "a", 0},
                      SameTextCase{"NullSecond", "a", nullptr, 0}),
    CaseName<SameTextCase>);

}  // namespace
