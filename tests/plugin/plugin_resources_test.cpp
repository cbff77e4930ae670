// tests/plugin/plugin_resources_test.cpp
// The module's resources as loaded from the DLL: template 101 byte for byte against a
// template built here from the panel's item table, the strings, and the help cursor.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/poster_module.h"

namespace {

const WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// Classic DLGTEMPLATE bytes, little-endian, UTF-16 strings from ASCII.
class TemplateBytes {
 public:
  void Word(WORD w) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d));
    Word(static_cast<WORD>(d >> 16));
  }
  void Text(const char* s) {
    for (; *s; ++s) Word(static_cast<BYTE>(*s));
    Word(0);
  }
  void AlignDword() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<BYTE> bytes;
};

struct Item {
  WORD id;
  WORD atom;          // 0x0080 button, 0x0082 static, 0 when className is given
  const char* className;
  const char* text;
  DWORD style;
  short x, y, cx, cy;
};

std::vector<BYTE> ExpectedTemplate101() {
  const WORD button = 0x0080, statik = 0x0082;
  const char* trackbar = "msctls_trackbar32";
  const char* setup = "0 0 256 1 25 0";
  const Item items[15] = {
      {30000, button, nullptr, "Posterize", 0x50010000, 13, 5, 80, 14},
      {65535, statik, nullptr, "Levels", 0x50020000, 9, 33, 27, 8},
      {11310, 0, "patch", "", 0x58010001, 9, 44, 12, 12},
      {11301, 0, trackbar, setup, 0x50000005, 22, 44, 60, 12},
      {11300, statik, nullptr, "256", 0x50020000, 84, 46, 12, 8},
      {11311, 0, "patch", "", 0x58010001, 9, 59, 12, 12},
      {11303, 0, trackbar, setup, 0x50000005, 22, 59, 60, 12},
      {11302, statik, nullptr, "256", 0x50020000, 84, 62, 12, 8},
      {11312, 0, "patch", "", 0x58010001, 9, 74, 12, 12},
      {11305, 0, trackbar, setup, 0x50000005, 22, 74, 60, 12},
      {11304, statik, nullptr, "256", 0x50020000, 84, 76, 12, 8},
      {11313, 0, "patch", "", 0x58010001, 9, 89, 12, 12},
      {11307, 0, trackbar, setup, 0x50000005, 22, 89, 60, 12},
      {11306, statik, nullptr, "256", 0x50020000, 84, 91, 12, 8},
      {11601, button, nullptr, "Lock Sliders", 0x50000002, 26, 104, 54, 12},
  };
  TemplateBytes t;
  t.Dword(0x54000040);  // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_SETFONT
  t.Dword(0);
  t.Word(15);
  t.Word(0), t.Word(0), t.Word(106), t.Word(130);
  t.Word(0);    // no menu
  t.Word(0);    // no class
  t.Text("");   // no title
  t.Word(8);
  t.Text("TonewrightStudioFontPlaceHolder!");
  for (const Item& item : items) {
    t.AlignDword();
    t.Dword(item.style);
    t.Dword(0);
    t.Word(item.x), t.Word(item.y), t.Word(item.cx), t.Word(item.cy);
    t.Word(item.id);
    if (item.className) {
      t.Text(item.className);
    } else {
      t.Word(0xFFFF);
      t.Word(item.atom);
    }
    t.Text(item.text);
    t.Word(0);  // no creation data
  }
  return t.bytes;
}

// The bytes of one resource in US English, empty when it is missing.
std::vector<BYTE> ResourceBytes(LPCSTR type, LPCSTR name) {
  HMODULE module = Poster().module;
  HRSRC info = FindResourceExA(module, type, name, kEnglishUs);
  if (!info) return {};
  HGLOBAL data = LoadResource(module, info);
  const BYTE* p = static_cast<const BYTE*>(LockResource(data));
  if (!p) return {};
  return std::vector<BYTE>(p, p + SizeofResource(module, info));
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
  reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
  return TRUE;
}

std::vector<WORD> Languages(LPCSTR type, LPCSTR name) {
  std::vector<WORD> languages;
  EnumResourceLanguagesA(Poster().module, type, name, CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

TEST(Template101, BytesMatchTheItemTable) {
  std::vector<BYTE> expected = ExpectedTemplate101();
  ASSERT_EQ(expected.size(), 850u);
  std::vector<BYTE> actual = ResourceBytes(MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(101));
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "first difference at byte " << i;
}

struct ResourceCase {
  const char* name;
  LPCSTR type;
  LPCSTR id;
};

class ResourceLanguage : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceLanguage, OnlyUsEnglish) {
  const ResourceCase& c = GetParam();
  EXPECT_EQ(Languages(c.type, c.id), std::vector<WORD>{kEnglishUs});
}

// Strings live in blocks of 16: block id / 16 + 1.
INSTANTIATE_TEST_SUITE_P(
    Resources, ResourceLanguage,
    ::testing::Values(ResourceCase{"Template101", MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(101)},
                      ResourceCase{"Strings102", MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(102 / 16 + 1)},
                      ResourceCase{"Strings9998", MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(9998 / 16 + 1)},
                      ResourceCase{"Strings30001", MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(30001 / 16 + 1)},
                      ResourceCase{"Cursor30000", MAKEINTRESOURCEA(12), MAKEINTRESOURCEA(30000)},
                      ResourceCase{"Version1", MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1)}),
    CaseName<ResourceCase>);

struct StringCase {
  const char* name;
  UINT id;
  const char* text;
};

class Strings : public ::testing::TestWithParam<StringCase> {};

TEST_P(Strings, Exact) {
  const StringCase& c = GetParam();
  char buffer[4096];
  int n = LoadStringA(Poster().module, c.id, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, Strings,
    ::testing::Values(
        StringCase{"ParmsFormat102", 102, "%d %d %d %d %d"},
        StringCase{"FullName9998", 9998, "Color Adjust>Posterize"},
        StringCase{"Category9999", 9999, "Color Adjust"},
        StringCase{"HelpCaption30001", 30001, "Posterize"},
        StringCase{"HelpText30002", 30002,
                   "The Posterize effect limits the number of density levels used by each \n"
                   "primary color to achieve a pronounced effect. Drag a slider to adjust \n"
                   "the number of density levels. Click the Unlock button to adjust \n"
                   "Red/Cyan, Green/Magenta, and Blue/Yellow colors separately."}),
    CaseName<StringCase>);

// One pixel of a monochrome cursor: its AND and XOR bits.
struct CursorPixel {
  bool andBit, xorBit;
};

CursorPixel PixelOf(HBITMAP mask, int x, int y) {
  // The mask of a monochrome cursor is the AND image above the XOR image.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = 32;
  info.header.biHeight = -64;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  DWORD rows[64] = {};
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, mask, 0, 64, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  auto bit = [&](int row) {
    const BYTE* b = reinterpret_cast<const BYTE*>(&rows[row]);
    return (b[x / 8] >> (7 - x % 8)) & 1;
  };
  return {bit(y) != 0, bit(32 + y) != 0};
}

TEST(Cursor30000, MonochromeWithHotSpotAtTheTailTip) {
  HCURSOR cursor = static_cast<HCURSOR>(
      LoadImageA(Poster().module, MAKEINTRESOURCEA(30000), IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(cursor, nullptr);
  EXPECT_NE(LoadCursorA(Poster().module, MAKEINTRESOURCEA(30000)), nullptr);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 28u);
  EXPECT_EQ(info.hbmColor, nullptr) << "a two-colour cursor has no colour bitmap";
  BITMAP bm;
  ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 64);  // AND and XOR images of 32 x 32
  CursorPixel tip = PixelOf(info.hbmMask, 3, 28), corner = PixelOf(info.hbmMask, 0, 0);
  EXPECT_FALSE(tip.andBit || tip.xorBit) << "the hot spot is black";
  EXPECT_TRUE(corner.andBit && !corner.xorBit) << "the corner is transparent";
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(cursor);
}

}  // namespace
