// tests/reliability/reliability_panelfuzz_test.cpp
// Hostile input to the panel, in bounded loops with fixed seeds: parameter texts for
// FXBeginParms, colour texts sent to a patch and painted, and panel records whose face
// name fills its field without a terminator, with point sizes 0 and 65535 and data
// types outside 0..4. Every text, and the record itself, ends at a page followed by a
// no-access page, so a read past it faults. Run again under code page 932.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <commctrl.h>

#include <random>
#include <string>
#include <vector>

#include "base/textscan.h"
#include "dialog/panelids.h"
#include "host/framelib/framelib.h"
#include "tests/support/guarded_text.h"
#include "tests/support/message_pump.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"
#include "tests/support/process_counts.h"

namespace {

const int kParmTexts = 150;
const int kColorTexts = 1500;
const int kRecords = 120;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

std::string RandomText(std::mt19937& random, const char* alphabet, size_t alphabetSize, int maxLength) {
  std::uniform_int_distribution<int> length(0, maxLength), pick(0, static_cast<int>(alphabetSize) - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

// A character of the ANSI code page: one byte, or a lead byte with the byte after it.
struct Char {
  unsigned code;
  size_t bytes;
};

std::vector<Char> Chars(const std::string& text) {
  std::vector<Char> chars;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(b) && i + 1 < text.size()) {
      chars.push_back(Char{b + 256u * static_cast<unsigned char>(text[i + 1]), 2});
      i += 2;
    } else {
      chars.push_back(Char{b, 1});
      i += 1;
    }
  }
  return chars;
}

// A number as the colour text has it: minus signs anywhere negate, digits accumulate
// with 32-bit wrap, control characters are skipped, anything else ends it.
uint8_t NumberOf(const std::vector<Char>& chars, size_t from, size_t to) {
  uint32_t value = 0;
  bool minus = false;
  for (size_t i = from; i < to; ++i) {
    unsigned c = chars[i].code;
    if (c == '-') {
      minus = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10u + (c - '0');
    } else if (c >= 32) {
      break;
    }
  }
  return static_cast<uint8_t>(minus ? 0u - value : value);
}

// The colour a patch shows for its text: a prefix character, then red, green and blue
// (or hue, saturation and lightness after H or h) separated by commas; missing numbers
// are 0. An empty text shows the colour word.
COLORREF ColorOfText(const std::string& text, COLORREF word) {
  std::vector<Char> chars = Chars(text);
  if (chars.empty()) return word;
  uint8_t numbers[3] = {0, 0, 0};
  size_t start = 1;
  for (int k = 0; k < 3 && start <= chars.size(); ++k) {
    size_t end = start;
    while (end < chars.size() && chars[end].code != ',') ++end;
    numbers[k] = NumberOf(chars, start, end);
    start = end + 1;
  }
  if (chars[0].code == 'H' || chars[0].code == 'h') {
    _rgb rgb = {0, 0, 0};
    HSLtoRGB(numbers[0], numbers[1], numbers[2], &rgb);
    return RGB(rgb.red, rgb.green, rgb.blue);
  }
  return RGB(numbers[0], numbers[1], numbers[2]);
}

class PanelFuzz : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever happened, the panel is closed and both classes are gone.
    EXPECT_EQ(host_.panel(), nullptr);
    EXPECT_FALSE(ClassRegistered(Poster().module, "patch"));
  }
  std::mt19937 random{20250612u};
  PanelHost host_;
};

TEST_F(PanelFuzz, ParameterTextsOpenThePanelWithTheirTokens) {
  static const char alphabet[] =
      "\x01\x09\x0A\x1F    \"\"--0123456789999999aZ,\x7F\x80\x81\x82\x9F\xA0\xE0\xFC\xFF\x40\x5C";
  for (int round = 0; round < kParmTexts; ++round) {
    std::string source = RandomText(random, alphabet, sizeof alphabet - 1, round % 10 == 0 ? 300 : 40);
    SCOPED_TRACE("text bytes: " + Hex(source));
    GuardedText text(source.c_str());
    char want[80];
    snprintf(want, sizeof want, "%d %d %d %d %d", GetIntToken(text.get(), 0, nullptr),
             GetIntToken(text.get(), 1, nullptr), GetIntToken(text.get(), 2, nullptr),
             GetIntToken(text.get(), 3, nullptr), GetIntToken(text.get(), 4, nullptr));
    FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, round % 2 ? FX_TYPE_CMYK : 0);
    ASSERT_EQ(Poster().beginParms(&context, text.get()), 1);
    ASSERT_NE(host_.panel(), nullptr);
    DispatchQueuedMessages();
    EXPECT_EQ(ParmsTextOf(&context), want);
    ASSERT_EQ(Poster().endParms(&context), 1);
    ASSERT_EQ(host_.panel(), nullptr);
  }
}

TEST_F(PanelFuzz, PatchColourTextsPaintTheirColour) {
  FxParmsContext context = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  ASSERT_EQ(Poster().beginParms(&context, nullptr), 1);
  HWND panel = host_.panel();
  ASSERT_NE(panel, nullptr);
  HWND patch = GetDlgItem(panel, IDC_PATCH1);
  ASSERT_NE(patch, nullptr);
  PumpPanelMessages();
  const COLORREF word = static_cast<COLORREF>(GetWindowLongA(patch, 0));
  const POINT centre = ClientCentreOf(patch);
  static const char alphabet[] =
      "rRhHgz#\x01\x09\x1F  ,,,,,---0123456789\x7F\x80\x81\x82\x9F\xA0\xE0\xFC\xFF\x40\x2C\x5C";
  for (int round = 0; round < kColorTexts && !HasFatalFailure(); ++round) {
    std::string source = RandomText(random, alphabet, sizeof alphabet - 1, round % 50 == 0 ? 400 : 24);
    SCOPED_TRACE("text bytes: " + Hex(source));
    GuardedText text(source.c_str());
    SendMessageA(patch, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.get()));
    // The colour is judged from the text as the window holds it: the system may have
    // changed bytes that do not form characters of the code page, and the patch reads
    // at most 259 bytes.
    char stored[260] = "";
    GetWindowTextA(patch, stored, sizeof stored);
    UpdateWindow(patch);
    HDC dc = GetDC(patch);
    COLORREF shown = GetPixel(dc, centre.x, centre.y);
    ReleaseDC(patch, dc);
    ASSERT_EQ(shown, ColorOfText(stored, word)) << "window text: " << Hex(stored);
  }
  ASSERT_EQ(Poster().endParms(&context), 1);
}

// The record laid out as a host keeps it, its last byte (the point size's high byte)
// the last before a no-access page; the face name field is filled to its end.
TEST_F(PanelFuzz, RecordsWithUnterminatedFacesAndOddSizesAndTypes) {
  static const char faceAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz  -\x80\x82\x83\xE0\xFC";
  const WORD sizes[] = {0, 65535, 8, 10, 1};
  const uint32_t types[] = {0, 3, 4, 2, 5, 7, 255, 0x80000000u, 0xFFFFFFFFu};
  const size_t kRecordBytes = offsetof(FxParmsContext, pointSize) + sizeof(WORD);
  for (int round = 0; round < kRecords; ++round) {
    std::string face = RandomText(random, faceAlphabet, sizeof faceAlphabet - 1, 32);
    const bool terminated = round % 4 == 3;
    face.resize(32, 'Q');
    if (terminated) face[std::uniform_int_distribution<int>(0, 31)(random)] = 0;
    const WORD points = sizes[round % 5];
    const uint32_t dataType = types[round % 9];
    SCOPED_TRACE("face bytes: " + Hex(face) + " size " + std::to_string(points) + " type " +
                 std::to_string(dataType));

    FxParmsContext fields = ParmsContextFor(host_.host(), "", points, dataType);
    memcpy(fields.faceName, face.data(), 32);
    GuardedText record(reinterpret_cast<const char*>(&fields), kRecordBytes);
    FxParmsContext* context = reinterpret_cast<FxParmsContext*>(record.get());

    const int opened = Poster().beginParms(context, nullptr);
    HWND panel = host_.panel();
    ASSERT_EQ(opened != 0, panel != nullptr) << "result " << opened;
    if (panel) {
      DispatchQueuedMessages();
      EXPECT_EQ(ParmsTextOf(context), "1 8 8 8 8");
      // Every row shows for the types the panel does not know.
      if (dataType != 0 && dataType != 3) {
        for (int id : {IDC_TRACK1, IDC_TRACK2, IDC_TRACK3, IDC_TRACK4})
          EXPECT_TRUE(IsWindowVisible(GetDlgItem(panel, id))) << "trackbar " << id;
      }
      // The face is the field up to its terminator, cut to 31 bytes of whole characters.
      if (!GetSystemMetrics(SM_DBCSENABLED) && points >= 1 && points <= 72) {
        std::string cut;
        for (const Char& c : Chars(face.substr(0, strnlen(face.data(), 32)))) {
          if (cut.size() + c.bytes > 31) break;
          cut.append(face, cut.size(), c.bytes);
        }
        WCHAR want[64] = L"";
        MultiByteToWideChar(CP_ACP, 0, cut.c_str(), -1, want, 64);
        LOGFONTW font = {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageA(panel, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(want));
      }
    }
    EXPECT_EQ(Poster().endParms(context), 1);
    EXPECT_EQ(context->parms, nullptr);
    ASSERT_EQ(host_.panel(), nullptr);
    DispatchQueuedMessages();
  }
}

}  // namespace
