// tests/fxhost/codecs/webp_animation_test.cpp
// Animated WebP, made here through libwebp's animation encoder: every frame is
// posterized and written as an animation with the same frame times and loop count, each
// frame as libwebp's own decoder composes it; into TIFF a page a frame; a one-frame
// type refuses it with a message (damage: webp_test.cpp).
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Frame k of w x h: a pattern of its own, half-transparent pixels in frame 1 and a
// transparent corner in frame 2.
std::vector<uint8_t> FrameRgba(int w, int h, int k) {
  std::vector<uint8_t> s;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      for (int c = 0; c < 3; ++c) s.push_back(static_cast<uint8_t>(Pattern(i + k * 7, c, 8) * 29 + k * 40));
      uint8_t a = 255;
      if (k == 1 && (x + y) % 3 == 0) a = 128;
      if (k == 2 && x < w / 3 && y < h / 3) a = 0;
      s.push_back(a);
    }
  return s;
}

// An animation of the given frame times (each frame's start; the last entry the end)
// and loop count, lossless or lossy.
std::string Animation(int w, int h, const std::vector<int>& times, int loopCount, bool lossless) {
  std::vector<std::vector<uint8_t>> frames;
  for (size_t k = 0; k + 1 < times.size(); ++k) frames.push_back(FrameRgba(w, h, static_cast<int>(k)));
  const std::string file = EncodeWebpAnimation(frames, w, h, times, loopCount, lossless);
  EXPECT_FALSE(file.empty());
  return file;
}

TEST_F(Codecs, WebpAnimationKeepsEveryFrameItsTimesAndLoops) {
  const int w = 24, h = 18;
  const std::vector<int> times = {0, 100, 300, 600};
  struct Case {
    const char* name;
    int loopCount;
    bool lossless;
    std::vector<std::wstring> options;
  };
  const Case cases[] = {{"forever", 0, true, {L"--levels", L"256"}},
                        {"once", 1, true, {L"--levels", L"256"}},
                        {"five_plays", 5, true, {L"--levels", L"256"}},
                        {"posterized", 0, true, {L"--levels", L"4"}},
                        {"lossy_input", 2, false, {L"--levels", L"256"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Animation(w, h, times, c.loopCount, c.lossless);
    WriteBytes(Path(L"in.webp"), in);
    const WebpFrames source = DecodeWebpFrames(in);
    ASSERT_EQ(source.rgba.size(), 3u);

    ProcessResult run = Posterize(L"in.webp", L"out.webp", c.options);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const WebpFrames out = DecodeWebpFrames(ReadBytes(Path(L"out.webp")));
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    EXPECT_EQ(out.loopCount, c.loopCount);
    EXPECT_EQ(out.timestamps, source.timestamps);
    ASSERT_EQ(out.rgba.size(), source.rgba.size());
    if (c.options[1] == L"4") {
      // The effect's four levels: round(m x 256 / 3), at most 255.
      for (const std::vector<uint8_t>& frame : out.rgba)
        for (size_t i = 0; i < frame.size(); i += 4)
          for (int ch = 0; ch < 3 && frame[i + 3]; ++ch) {
            const int v = frame[i + ch];
            EXPECT_TRUE(v == 0 || v == 85 || v == 171 || v == 255) << "not one of 4 levels: " << v;
          }
    }

    // A page a frame, each the canvas as it shows; the animation the same frames.
    run = Posterize(L"in.webp", L"out.tif", c.options);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    if (c.options[1] == L"256") ExpectPages(Path(L"out.tif"), source.width, source.height, source.rgba);
    ExpectPages(Path(L"out.tif"), out.width, out.height, out.rgba);
    for (const wchar_t* name : {L"in.webp", L"out.webp", L"out.tif"}) DeleteFileW(Path(name).c_str());
  }
}

TEST_F(Codecs, WebpAnimationIsRefusedByOneFrameTypes) {
  WriteBytes(Path(L"in.webp"), Animation(12, 8, {0, 50, 100, 150}, 0, true));
  for (const wchar_t* output : {L"out.png", L"out.jpg", L"out.bmp", L"out.pam"}) {
    ProcessResult run = Posterize(L"in.webp", output);
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("is an animation of 3 frames"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("write .gif or .webp"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(Path(output)));
  }
}

}  // namespace
