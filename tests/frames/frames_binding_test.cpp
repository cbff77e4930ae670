// tests/frames/frames_binding_test.cpp
// POSTER.dfx bound to the checking frame library (tests/frames/frames_checking.h), which is
// the TSWFRM40.dll beside this test in its own folder: whole effect runs for each data
// type and a patch painted from an "h" colour text, with every BuildLine call bringing
// the frame in ECX and every result as the contract's conventions give it.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/frames/frames_checking.h"
#include "tests/support/case_name.h"
#include "tests/support/iat_hook.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/posterized.h"
#include "tests/support/poster_module.h"

namespace {

// The checking library's own exports; fails the test when the TSWFRM40.dll the module
// was bound to is another library.
struct CheckingLibrary {
  CheckedUseFramesFn useFrames = nullptr;
  CheckedCountsFn counts = nullptr;
};

CheckingLibrary Checking() {
  CheckingLibrary library;
  HMODULE frames = GetModuleHandleA("TSWFRM40.dll");
  if (frames) {
    library.useFrames = reinterpret_cast<CheckedUseFramesFn>(
        reinterpret_cast<void*>(GetProcAddress(frames, "CheckedUseFrames")));
    library.counts = reinterpret_cast<CheckedCountsFn>(
        reinterpret_cast<void*>(GetProcAddress(frames, "CheckedCounts")));
  }
  return library;
}

CheckedCounts CountsNow() {
  CheckedCounts counts = {-1, -1, -1};
  Checking().counts(&counts);
  return counts;
}

TEST(FrameBinding, ModuleIsBoundToTheCheckingLibrary) {
  ASSERT_NE(Poster().module, nullptr);
  CheckingLibrary library = Checking();
  EXPECT_NE(library.useFrames, nullptr) << "TSWFRM40.dll is not the checking library";
  EXPECT_NE(library.counts, nullptr) << "TSWFRM40.dll is not the checking library";
  HMODULE frames = GetModuleHandleA("TSWFRM40.dll");
  for (const char* name : {"?BuildLine@CFrame@@QAEPAEHHHPAH@Z", "?HSLtoRGB@@YAXEEEPAU_rgb@@@Z"}) {
    void* bound = BoundImport(Poster().module, "TSWFRM40.dll", name);
    EXPECT_NE(bound, nullptr) << "POSTER.dfx does not import " << name;
    EXPECT_EQ(bound, reinterpret_cast<void*>(GetProcAddress(frames, name))) << name;
  }
  char path[MAX_PATH] = "";
  GetModuleFileNameA(GetModuleHandleA("TSWFRM40.dll"), path, sizeof path);
  char own[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, own, sizeof own);
  std::string folder(own, strrchr(own, '\\') - own);
  EXPECT_EQ(std::string(path, strrchr(path, '\\') - path), folder) << path;
}

// --- Whole effect runs --------------------------------------------------------------

struct CheckedImage {
  CheckedImage(int width, int height, int bytesPerPixel)
      : bytes(static_cast<size_t>(width) * height * bytesPerPixel) {
    frame = CheckedFrame{bytes.data(), width, height, bytesPerPixel, width * bytesPerPixel};
  }
  uint8_t& At(int x, int y, int channel) {
    return bytes[static_cast<size_t>(y) * frame.stride + x * frame.bytesPerPixel + channel];
  }
  std::vector<uint8_t> bytes;
  CheckedFrame frame;
};

int progressReports = 0;
int FX CountProgress(int, int, int) {
  ++progressReports;
  return 0;
}

struct RunCase {
  const char* name;
  int dataType;
  int bytesPerPixel;
  int rowLevels[4];  // level count of each byte of a pixel, from the text's rows
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class EffectRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(EffectRun, EveryRowThroughTheCheckedConventions) {
  const RunCase& c = GetParam();
  CheckingLibrary library = Checking();
  ASSERT_NE(library.useFrames, nullptr);
  // 64 x 6 pixels, the area 5..60 by 1..4: the rows start at x = 5.
  const int width = 64, height = 6, left = 5, top = 1, right = 60, bottom = 4;
  const uint8_t kUnwritten = 0xEE;
  CheckedImage source(width, height, c.bytesPerPixel), destination(width, height, c.bytesPerPixel);
  for (size_t i = 0; i < source.bytes.size(); ++i)
    source.bytes[i] = static_cast<uint8_t>(i * 37 + 5);
  memset(destination.bytes.data(), kUnwritten, destination.bytes.size());
  library.useFrames(&source.frame, &destination.frame);

  FxEffectContext context;
  memset(&context, 0, sizeof context);
  context.progressProc = CountProgress;
  context.srcFrame = reinterpret_cast<CFrame*>(&source.frame);
  context.dstFrame = reinterpret_cast<CFrame*>(&destination.frame);
  context.dataType = c.dataType;
  context.rect[0] = left, context.rect[1] = top, context.rect[2] = right, context.rect[3] = bottom;
  progressReports = 0;
  ASSERT_EQ(Poster().beginEffect(&context, "0 2 3 5 7"), 1);
  EXPECT_EQ(Poster().applyEffect(&context), 1);
  Poster().endEffect(&context);

  const CheckedCounts counts = CountsNow();
  EXPECT_EQ(counts.lineFaults, 0) << "BuildLine calls without the frame in ECX";
  EXPECT_EQ(counts.lineCalls, 2 * (bottom - top + 1));
  EXPECT_EQ(progressReports, bottom - top + 1);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = y >= top && y <= bottom && x >= left && x <= right;
      for (int channel = 0; channel < c.bytesPerPixel; ++channel) {
        int want = inside ? Posterized(c.rowLevels[channel], source.At(x, y, channel)) : kUnwritten;
        if (destination.At(x, y, channel) != want && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " byte " << channel << ": "
                        << (int)destination.At(x, y, channel) << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// "0 2 3 5 7": rows 1 to 4 take 2, 3, 5 and 7 levels. Grey uses row 1; RGB pixels are
// blue (row 3), green (row 2), red (row 1); CMYK pixels rows 1 to 4.
INSTANTIATE_TEST_SUITE_P(DataTypes, EffectRun,
                         ::testing::Values(RunCase{"Grey", FX_TYPE_GREY0, 1, {2}},
                                           RunCase{"Rgb", FX_TYPE_RGB, 3, {5, 3, 2}},
                                           RunCase{"Cmyk", FX_TYPE_CMYK, 4, {2, 3, 5, 7}}),
                         CaseName<RunCase>);

// --- A patch coloured by hue, saturation and lightness -----------------------------

class PatchColour : public PanelFixture {};

TEST_F(PatchColour, HColourTextThroughHSLtoRGB) {
  Open("1 8 8 8 8", FX_TYPE_RGB);
  HWND patch = Item(11310);
  ASSERT_NE(patch, nullptr);
  ASSERT_NE(Checking().useFrames, nullptr);
  const CheckedCounts before = CountsNow();
  // The library answers blue = hue, green = saturation, red = lightness.
  SetWindowTextA(patch, "h10,20,30");
  InvalidateRect(patch, nullptr, FALSE);
  UpdateWindow(patch);
  RECT client;
  GetClientRect(patch, &client);
  HDC dc = GetDC(patch);
  COLORREF centre = GetPixel(dc, client.right / 2, client.bottom / 2);
  ReleaseDC(patch, dc);
  EXPECT_GT(CountsNow().colourCalls, before.colourCalls) << "the patch did not ask HSLtoRGB";
  EXPECT_EQ(centre, RGB(30, 20, 10));
}

}  // namespace
