// tests/fxhost/preview/preview_test.cpp
// fxhost --preview as a user drives it, with real input from xdotool on the shared
// Xvfb display: the effect's panel inside the host's window, the parameter text the
// host receives after each step, the preview's pixels on the screen against a
// command-line run with the same text, the help box, Apply and Cancel. Every wait is
// bounded; the test holds the display's pointer alone (RESOURCE_LOCK in the
// CMakeLists.txt beside it).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "host/fxhost/preview/preview_ids.h"
#include "tests/fxhost/fxhost_files.h"
#include "tests/fxhost/fxhost_folder.h"
#include "tests/fxhost/fxhost_process.h"
#include "tests/fxhost/preview/preview_process.h"
#include "tests/fxhost/preview/preview_remote.h"
#include "tests/support/case_name.h"
#include "tests/support/message_pump.h"
#include "tests/support/unix_command.h"

namespace {

const DWORD kWindowWait = 30000;  // the first wine process of a session starts slowly
const DWORD kWait = 5000;
// Away from the windows of the tests that run alongside (they stay left of x 600 or
// above y 420), so the screen shows this window where the test reads it.
const POINT kWindowPlace = {620, 440};

// Panel controls (template 101).
enum {
  ID_TITLE = 30000, ID_LOCK = 11601,
  ID_READOUT1 = 11300, ID_TRACK1 = 11301, ID_READOUT2 = 11302, ID_TRACK2 = 11303,
  ID_READOUT3 = 11304, ID_TRACK3 = 11305, ID_READOUT4 = 11306, ID_TRACK4 = 11307,
  ID_PATCH1 = 11310
};

// Eight bands of one colour each, 12 x 32 pixels, so that every level count in the
// test gives each band a value of its own and a pixel at a band's centre is unaffected
// by its neighbours.
const int kBands = 8, kBandWidth = 12, kHeight = 32, kWidth = kBands * kBandWidth;

std::vector<uint8_t> BandPixels(int bytesPerPixel) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int band = x / kBandWidth;
      for (int c = 0; c < bytesPerPixel; ++c)
        pixels.push_back(static_cast<uint8_t>((band * 31 + c * 97 + 13) % 256));
    }
  return pixels;
}

// How an image file's pixels look on the screen, as 0x00BBGGRR (a COLORREF).
typedef COLORREF (*ShownAs)(const uint8_t* pixel);
COLORREF ShownGrey(const uint8_t* p) { return RGB(p[0], p[0], p[0]); }
COLORREF ShownBgr(const uint8_t* p) { return RGB(p[2], p[1], p[0]); }
// The naive CMYK display the preview promises: (255 - ink) * (255 - black) / 255, rounded.
COLORREF ShownCmyk(const uint8_t* p) {
  auto part = [&](int ink) { return static_cast<BYTE>(((255 - p[ink]) * (255 - p[3]) + 127) / 255); };
  return RGB(part(0), part(1), part(2));
}

struct Kind {
  const char* name;
  const wchar_t* input;
  const wchar_t* output;
  GUID format;  // of both files
  int bytesPerPixel;
  ShownAs shown;
  int rows;           // panel rows shown
  bool lockEnabled;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const Kind kGrey = {"Grey", L"in.png", L"out.png", GUID_WICPixelFormat8bppGray, 1, ShownGrey, 1, false};
const Kind kRgb = {"Rgb", L"in.png", L"out.png", GUID_WICPixelFormat24bppBGR, 3, ShownBgr, 3, true};
const Kind kCmyk = {"Cmyk", L"in.tif", L"out.tif", GUID_WICPixelFormat32bppCMYK, 4, ShownCmyk, 4, true};

// A folder per test with the input image; the preview process and its windows.
class Preview : public FxhostFolder {
 protected:
  void TearDown() override {
    RunXdotool("mouseup 1");  // a failed step must not leave the button down
    process_.reset();
    FxhostFolder::TearDown();
  }

  void WriteInput(const Kind& kind) {
    kind_ = &kind;
    std::vector<uint8_t> pixels = BandPixels(kind.bytesPerPixel);
    if (kind.bytesPerPixel == 4)
      WriteCmykTiffFile(dir_ + kind.input, kWidth, kHeight, pixels, {});
    else
      WriteWicFile(dir_ + kind.input, GUID_ContainerFormatPng, kind.format, kWidth, kHeight, pixels);
  }

  // Starts the preview, places its window and finds the panel inside it.
  void Open(std::vector<std::wstring> extra = {}) {
    extra.push_back(kind_->input);
    extra.push_back(kind_->output);
    extra.insert(extra.begin(), L"--preview");
    process_.reset(new PreviewProcess(extra, dir_));
    ASSERT_TRUE(process_->Started()) << "fxhost.exe did not start";
    window_ = process_->WaitForWindow(kWindowWait);
    ASSERT_NE(window_, nullptr) << "no preview window; stderr: " << process_->Err();
    // Topmost keeps other tests' windows off it; the help box, which the window owns,
    // still comes above it.
    SetWindowPos(window_, HWND_TOPMOST, kWindowPlace.x, kWindowPlace.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    panelHost_ = GetDlgItem(window_, PREVIEW_ID_PANEL_HOST);
    ASSERT_NE(panelHost_, nullptr);
    panel_ = GetWindow(panelHost_, GW_CHILD);
    ASSERT_NE(panel_, nullptr) << "no panel inside the host's window";
    image_ = GetDlgItem(window_, PREVIEW_ID_IMAGE);
    ASSERT_NE(image_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RectOf(window_).left == kWindowPlace.x; }, kWait));
  }

  HWND Item(int id) const { return GetDlgItem(panel_, id); }
  static RECT RectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
  }
  std::string Parms() const { return RemoteText(GetDlgItem(window_, PREVIEW_ID_PARMS)); }

  // Waits until the host shows the text; a failure names what it shows instead.
  void ExpectParms(const std::string& text) {
    bool shown = PumpUntil([&] { return Parms() == text; }, kWait);
    EXPECT_TRUE(shown) << "the host shows \"" << Parms() << "\", expected \"" << text << "\"";
  }

  // What a command-line run with the same text makes of the input.
  PixelFile CommandLineResult(const std::string& text) {
    std::wstring out = L"cli" + std::to_wstring(++cliRuns_) + (kind_->bytesPerPixel == 4 ? L".tif" : L".png");
    ProcessResult run = RunFxhost({L"--quiet", L"--parms", std::wstring(text.begin(), text.end()),
                                   kind_->input, out},
                                  dir_);
    PixelFile file;
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(ReadWicFile(dir_ + out, kind_->format, kind_->bytesPerPixel, &file));
    DeleteFileW((dir_ + out).c_str());
    return file;
  }

  // The preview shows the image 1:1 (it is smaller than the preview box): the pixel at
  // each band's centre must be the command line's result there, as displayed.
  void ExpectPreviewShows(const std::string& text) {
    PixelFile expected = CommandLineResult(text);
    ASSERT_EQ(expected.width, kWidth);
    auto mismatches = [&] {
      std::ostringstream list;
      for (int band = 0; band < kBands; ++band) {
        int x = band * kBandWidth + kBandWidth / 2, y = kHeight / 2;
        COLORREF want = kind_->shown(expected.bytes.data() +
                                     (static_cast<size_t>(y) * kWidth + x) * kind_->bytesPerPixel);
        POINT at = {x, y};
        MapWindowPoints(image_, HWND_DESKTOP, &at, 1);
        COLORREF got = ScreenPixel(at);
        if (got != want)
          list << " band " << band << ": 0x" << std::hex << got << " instead of 0x" << want << std::dec;
      }
      return list.str();
    };
    bool shown = PumpUntil([&] { return mismatches().empty(); }, kWait);
    EXPECT_TRUE(shown) << "preview for \"" << text << "\":" << mismatches();
  }

  void Xdotool(const std::string& args) {
    std::string error;
    ASSERT_EQ(RunXdotool(args, kWait, &error), 0) << "xdotool " << args << ": " << error;
  }
  static std::string At(POINT p) {
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
  }
  void Click(HWND control) { Xdotool(At(ScreenCentre(control)) + " click 1"); }

  // Presses the thumb of a trackbar, moves it dx pixels in two steps and lets go;
  // returns the trackbar's position afterwards.
  int DragThumb(int id, int dx) {
    RECT thumb = {};
    EXPECT_TRUE(RemoteThumbRect(process_->Handle(), Item(id), &thumb)) << "no thumb of " << id;
    POINT from = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    POINT half = {from.x + dx / 2, from.y}, to = {from.x + dx, from.y};
    Xdotool(At(from) + " sleep 0.2 mousedown 1 sleep 0.2 " + At(half) + " sleep 0.1 " + At(to) +
            " sleep 0.2 mouseup 1");
    PumpFor(300);
    return static_cast<int>(SendMessageA(Item(id), TBM_GETPOS, 0, 0));
  }

  std::string Readout(int id) const { return RemoteText(Item(id)); }

  const Kind* kind_ = nullptr;
  std::unique_ptr<PreviewProcess> process_;
  HWND window_ = nullptr, panelHost_ = nullptr, panel_ = nullptr, image_ = nullptr;
  int cliRuns_ = 0;
};

std::string Text(int lock, int r1, int r2, int r3, int r4) {
  std::ostringstream text;
  text << lock << " " << r1 << " " << r2 << " " << r3 << " " << r4;
  return text.str();
}

// The Unix folder for test artefacts (set by the CMakeLists.txt beside this file), as a
// wine path.
std::string ArtefactFolder() {
  const char* folder = getenv("PREVIEW_ARTIFACTS");
  return folder ? folder : "";
}

TEST_F(Preview, SliderLockHelpBoxScreenshotAndApply) {
  WriteInput(kRgb);
  ASSERT_NO_FATAL_FAILURE(Open());

  // The panel as a host places it: inside the host's child window, at its top-left.
  EXPECT_EQ(GetParent(panelHost_), window_);
  POINT origin = {0, 0};
  MapWindowPoints(panelHost_, HWND_DESKTOP, &origin, 1);
  EXPECT_EQ(RectOf(panel_).left, origin.x);
  EXPECT_EQ(RectOf(panel_).top, origin.y);
  ExpectParms("1 8 8 8 8");
  ExpectPreviewShows("1 8 8 8 8");

  // Row 1 dragged to the right: with the lock on, every row follows.
  int levels = DragThumb(ID_TRACK1, 40);
  ASSERT_GT(levels, 8) << "the drag did not move the row-1 slider";
  std::string locked = Text(1, levels, levels, levels, levels);
  ExpectParms(locked);
  EXPECT_EQ(Readout(ID_READOUT1), std::to_string(levels));
  EXPECT_EQ(Readout(ID_READOUT2), std::to_string(levels));
  EXPECT_EQ(Readout(ID_READOUT3), std::to_string(levels));
  ExpectPreviewShows(locked);

  // The lock box off, then row 2 (green) on its own.
  Click(Item(ID_LOCK));
  ExpectParms(Text(0, levels, levels, levels, levels));
  EXPECT_EQ(SendMessageA(Item(ID_LOCK), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  int green = DragThumb(ID_TRACK2, -30);
  ASSERT_LT(green, levels) << "the drag did not move the row-2 slider";
  std::string unlocked = Text(0, levels, green, levels, levels);
  ExpectParms(unlocked);
  EXPECT_EQ(Readout(ID_READOUT1), std::to_string(levels));
  EXPECT_EQ(Readout(ID_READOUT2), std::to_string(green));
  ExpectPreviewShows(unlocked);

  // The title button opens the help box over the host's window; its OK closes it.
  Click(Item(ID_TITLE));
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = FindWindowA("#32770", "Posterize")) != nullptr; }, kWait))
      << "no help box";
  EXPECT_EQ(GetWindow(box, GW_OWNER), window_);
  EXPECT_FALSE(IsWindowEnabled(window_)) << "the help box is not modal";
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(GetDlgItem(box, IDOK)) != FALSE; }, kWait));
  Click(GetDlgItem(box, IDOK));
  EXPECT_TRUE(PumpUntil([] { return FindWindowA("#32770", "Posterize") == nullptr; }, kWait))
      << "the help box did not close";
  EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(window_) != FALSE; }, kWait));
  ExpectParms(unlocked);

  // One picture of the panel as the screen shows it, kept in the build tree (as 24-bit
  // colour, which the system's decoder reads back without a palette).
  std::string folder = ArtefactFolder();
  ASSERT_FALSE(folder.empty()) << "PREVIEW_ARTIFACTS is not set";
  RECT panel = RectOf(panel_);
  int width = panel.right - panel.left, height = panel.bottom - panel.top;
  std::string shot = folder + "/panel.png";
  std::string error;
  ASSERT_EQ(RunUnixCommand("mkdir -p '" + folder + "' && import -window root -crop " +
                               std::to_string(width) + "x" + std::to_string(height) + "+" +
                               std::to_string(panel.left) + "+" + std::to_string(panel.top) +
                               " +repage 'PNG24:" + shot + "'",
                           20000, &error),
            0)
      << error;
  PixelFile picture;
  std::wstring wideShot = L"Z:" + std::wstring(shot.begin(), shot.end());
  ASSERT_TRUE(ReadWicFile(wideShot, GUID_WICPixelFormat24bppBGR, 3, &picture)) << shot;
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
  // The row-1 patch is red in the picture where the panel has it.
  POINT patch = ScreenCentre(Item(ID_PATCH1));
  size_t at = (static_cast<size_t>(patch.y - panel.top) * picture.width + (patch.x - panel.left)) * 3;
  ASSERT_LT(at + 2, picture.bytes.size());
  EXPECT_EQ(RGB(picture.bytes[at + 2], picture.bytes[at + 1], picture.bytes[at]), RGB(255, 0, 0));

  // Apply writes what the command line writes with the same text, and closes.
  PixelFile expected = CommandLineResult(unlocked);
  Click(GetDlgItem(window_, IDOK));
  DWORD code = 99;
  ASSERT_TRUE(process_->WaitForExit(kWindowWait, &code)) << "the window did not close after Apply";
  EXPECT_EQ(code, 0u) << process_->Err();
  EXPECT_NE(process_->Err().find("wrote"), std::string::npos) << process_->Err();
  PixelFile written;
  ASSERT_TRUE(ReadWicFile(dir_ + L"out.png", kRgb.format, 3, &written));
  EXPECT_TRUE(IsEqualGUID(written.format, expected.format));
  EXPECT_EQ(written.bytes, expected.bytes);
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.png", L"out.png"}));
}

// Leaving without Apply writes nothing, however the window is left.
struct LeaveCase {
  const char* name;
  bool clickCancel;  // else the window is asked to close (its close box)
};

class Leave : public Preview, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leave, WritesNothingAndExitsWithTheCancelStatus) {
  WriteInput(kRgb);
  ASSERT_NO_FATAL_FAILURE(Open({L"--levels", L"5"}));
  ExpectParms("1 5 5 5 5");
  if (GetParam().clickCancel)
    Click(GetDlgItem(window_, IDCANCEL));
  else
    PostMessageA(window_, WM_CLOSE, 0, 0);
  DWORD code = 99;
  ASSERT_TRUE(process_->WaitForExit(kWindowWait, &code)) << "the window did not close";
  EXPECT_EQ(code, 3u) << process_->Err();
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.png"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, Leave,
                         ::testing::Values(LeaveCase{"CancelButton", true},
                                           LeaveCase{"CloseWindow", false}),
                         CaseName<LeaveCase>);

// The panel opens for the image's data type, and the preview shows each kind.
class Kinds : public Preview, public ::testing::WithParamInterface<Kind> {};

TEST_P(Kinds, PanelRowsFollowTheImageAndThePreviewShowsTheResult) {
  const Kind& kind = GetParam();
  WriteInput(kind);
  ASSERT_NO_FATAL_FAILURE(Open({L"--parms", L"0 3 5 2 4"}));
  ExpectParms("0 3 5 2 4");
  const int tracks[] = {ID_TRACK1, ID_TRACK2, ID_TRACK3, ID_TRACK4};
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(IsWindowVisible(Item(tracks[row])) != FALSE, row < kind.rows) << "row " << row + 1;
  EXPECT_EQ(IsWindowEnabled(Item(ID_LOCK)) != FALSE, kind.lockEnabled);
  ExpectPreviewShows("0 3 5 2 4");
  PostMessageA(window_, WM_CLOSE, 0, 0);
  DWORD code = 99;
  EXPECT_TRUE(process_->WaitForExit(kWindowWait, &code));
}

INSTANTIATE_TEST_SUITE_P(Images, Kinds, ::testing::Values(kGrey, kRgb, kCmyk), CaseName<Kind>);

// A module without a panel cannot be previewed: the tool says so and leaves nothing.
TEST_F(Preview, EffectWithoutAPanelFails) {
  WriteInput(kRgb);
  PreviewProcess process({L"--preview", L"--effect", BinFolder() + L"fxhost_test_effect.dfx",
                          L"in.png", L"out.png"},
                         dir_);
  DWORD code = 99;
  ASSERT_TRUE(process.WaitForExit(kWindowWait, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_NE(process.Err().find("no parameter panel"), std::string::npos) << process.Err();
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.png"}));
}

TEST_F(Preview, HelpNamesTheWindowModeAndItsExitStatus) {
  ProcessResult run = RunFxhost({L"--help"}, dir_);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_NE(run.out.find("--preview"), std::string::npos);
  EXPECT_NE(run.out.find("3 preview\ncancelled"), std::string::npos) << run.out;
}

}  // namespace
