// tests/fxhost/fxhost_names_test.cpp
// The temporary output's name: its form, the limits it keeps for long names and paths,
// and the test that tells it from other files (which decides what a run may delete).
#include <gtest/gtest.h>

#include "host/fxhost/output/temp_name.h"
#include "tests/support/case_name.h"

namespace {

// Checks how TempPathFor builds a temporary path from an output path, a process number and a
// serial, and how IsTempName recognises such a name. Three tables drive the tests: exact results,
// long outputs that must stay within limits, and names to be refused. The first two also pass
// temporary names to IsTempName and expect the process number back, so building and parsing are
// held to the same form. NameOf gives the part after the last backslash, or the whole text when
// there is none, because npos + 1 wraps to 0.
std::wstring NameOf(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

// A serial of 0 leaves no trace in the expected name; any other value follows the process number
// after a hyphen.
struct ExactCase {
  const char* name;
  std::wstring output;
  unsigned long pid;
  int serial;
  std::wstring temp;
};

// In name_255_cut the suffix ".fxhost-36.tmp" takes 14 characters, so 255 - 14 = 241 of the x's
// remain and ".png" is lost with the rest.
const ExactCase kExact[] = {
    {"plain", L"C:\\d\\out.png", 1234, 0, L"C:\\d\\out.png.fxhost-1234.tmp"},
    {"serial", L"C:\\d\\out.png", 1234, 2, L"C:\\d\\out.png.fxhost-1234-2.tmp"},
    {"largest_pid", L"C:\\out.tif", 4294967295ul, 0, L"C:\\out.tif.fxhost-4294967295.tmp"},
    {"no_folder", L"a.bmp", 8, 0, L"a.bmp.fxhost-8.tmp"},
    // 251 + 4 characters: the name loses just enough from its end.
    {"name_255_cut", L"C:\\d\\" + std::wstring(251, L'x') + L".png", 36, 0,
     L"C:\\d\\" + std::wstring(241, L'x') + L".fxhost-36.tmp"},
};

class TempNameExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(TempNameExact, IsTheOutputNameWithTheProcessNumber) {
  const ExactCase& c = GetParam();
  EXPECT_EQ(TempPathFor(c.output, c.pid, c.serial), c.temp);
  unsigned long pid = 0;
  EXPECT_TRUE(IsTempName(NameOf(c.temp), &pid));
  EXPECT_EQ(pid, c.pid);
}

INSTANTIATE_TEST_SUITE_P(Forms, TempNameExact, ::testing::ValuesIn(kExact),
                         CaseName<ExactCase>);

// Long names and paths: the result keeps the limits the output keeps.
struct LimitCase {
  const char* name;
  std::wstring output;
};

// Takes a string rather than a character because the emoji used below needs two UTF-16 units in a
// Windows wchar_t.
std::wstring Repeat(const std::wstring& part, int count) {
  std::wstring text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

// The UTF-8 rows are short in characters but near 255 in bytes: 83 three-byte characters plus
// ".png" make 87 characters and 253 bytes.
const LimitCase kLimits[] = {
    {"ascii_240", L"C:\\d\\" + std::wstring(236, L'a') + L".png"},
    {"ascii_255", L"C:\\d\\" + std::wstring(251, L'a') + L".png"},
    {"two_byte_utf8_254", L"C:\\d\\" + Repeat(L"\u00e9", 125) + L".png"},
    {"three_byte_utf8_253", L"C:\\d\\" + Repeat(L"\u65e5", 83) + L".png"},
    {"surrogate_pairs", L"C:\\d\\" + Repeat(L"\U0001F600", 62) + L".png"},
    // A path of exactly MAX_PATH - 1 characters.
    {"path_259", L"C:\\" + std::wstring(200, L'f') + L"\\" + std::wstring(51, L'n') + L".png"},
    // A path past MAX_PATH: the temporary path may be as long, not longer.
    {"path_400", L"C:\\" + std::wstring(200, L'f') + L"\\" + std::wstring(150, L'g') +
                     L"\\" + std::wstring(41, L'n') + L".png"},
};

class TempNameLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TempNameLimits, FitsWhereTheOutputFits) {
  const LimitCase& c = GetParam();
  // A path within 259 characters may grow up to that; a longer one sets its own bound, so path_400
  // allows 400.
  const size_t maxPath = c.output.size() > 259 ? c.output.size() : 259;
  // The numbers vary the suffix from 13 characters (".fxhost-4.tmp") to 26
  // (".fxhost-4294967295-999.tmp"), so the cut falls at different places.
  for (unsigned long pid : {4ul, 123456ul, 4294967295ul}) {
    for (int serial : {0, 7, 999}) {
      std::wstring temp = TempPathFor(c.output, pid, serial);
      std::wstring name = NameOf(temp);
      SCOPED_TRACE(::testing::Message() << "pid " << pid << " serial " << serial);
      EXPECT_LE(name.size(), 255u);
      EXPECT_LE(Utf8Length(name), 255u);
      EXPECT_LE(temp.size(), maxPath);
      // Only the name may be shortened; the folder part has to come through unchanged.
      EXPECT_EQ(temp.substr(0, temp.size() - name.size()),
                c.output.substr(0, c.output.size() - NameOf(c.output).size()));
      // What is left of the output's name is a whole-character prefix of it.
      size_t marker = name.rfind(L".fxhost-");
      ASSERT_NE(marker, std::wstring::npos);
      // At least one character of the output's name must survive; the check on name[marker - 1]
      // below relies on it too.
      ASSERT_GT(marker, 0u);
      EXPECT_EQ(NameOf(c.output).compare(0, marker, name, 0, marker), 0);
      // D800 to DBFF are the first halves of surrogate pairs, so one standing last would have lost
      // its second half.
      EXPECT_FALSE(name[marker - 1] >= 0xD800 && name[marker - 1] <= 0xDBFF)
          << "a surrogate pair was split";
      unsigned long parsed = 0;
      EXPECT_TRUE(IsTempName(name, &parsed));
      EXPECT_EQ(parsed, pid);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Long, TempNameLimits, ::testing::ValuesIn(kLimits),
                         CaseName<LimitCase>);

struct OtherCase {
  const char* name;
  std::wstring file;
};

// Nearly all rows are a small step from a valid name; 4294967296, for instance, is one more than
// the largest 32-bit process number.
const OtherCase kOthers[] = {
    {"plain_tmp", L"out.tmp"},
    {"no_stem", L".fxhost-12.tmp"},
    {"letters_for_pid", L"out.png.fxhost-12a.tmp"},
    {"empty_pid", L"out.png.fxhost-.tmp"},
    {"empty_serial", L"out.png.fxhost-12-.tmp"},
    {"two_serials", L"out.png.fxhost-12-3-4.tmp"},
    {"pid_too_large", L"out.png.fxhost-4294967296.tmp"},
    {"other_extension", L"out.png.fxhost-12.txt"},
    {"extension_only_tmp", L"out.png.fxhost-12.tmp.png"},
    {"other_marker", L"out.png.fxhosts-12.tmp"},
};

class TempNameOthers : public ::testing::TestWithParam<OtherCase> {};

// The null argument also covers a caller that does not want the process number.
TEST_P(TempNameOthers, AreNotTemporaryFiles) {
  EXPECT_FALSE(IsTempName(GetParam().file, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Files, TempNameOthers, ::testing::ValuesIn(kOthers),
                         CaseName<OtherCase>);

}  // namespace
