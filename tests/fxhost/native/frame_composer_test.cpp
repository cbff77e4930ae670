// tests/fxhost/native/frame_composer_test.cpp
// An animation's frames drawn on the canvas as viewers show them: placed, clipped to
// the canvas, disposed of (kept, cleared, put back) before the next, blended through
// their alpha or replacing the canvas.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/animation.h"

namespace {

// A grey frame of w x h at (left, top), every pixel value v, alpha a where given.
Image Frame(int left, int top, int w, int h, uint8_t v, FrameDisposal disposal,
            std::vector<uint8_t> alpha = {}, bool blend = true) {
  Image f;
  f.kind = ImageKind::Grey;
  f.width = w;
  f.height = h;
  f.colour.assign(static_cast<size_t>(w) * h, v);
  f.alpha = alpha;
  f.frame.left = left;
  f.frame.top = top;
  f.frame.disposal = disposal;
  f.frame.blend = blend;
  f.frame.delayMs = 10 * v;
  return f;
}

// Every frame of the animation as the composer shows it, each the whole canvas.
std::vector<Image> ComposedFrames(const Image& first) {
  FrameComposer composer(first);
  std::vector<Image> shown = {composer.Draw(first)};
  for (const Image& frame : first.pages) shown.push_back(composer.Draw(frame));
  return shown;
}

struct Case {
  const char* name;
  std::vector<Image> frames;    // on a 4 x 2 canvas
  std::vector<uint8_t> colour;  // the canvas after the last frame
  std::vector<uint8_t> alpha;   // empty: every pixel opaque
};

TEST(FrameComposer, DrawsFramesAsViewersShowThem) {
  const FrameDisposal keep = FrameDisposal::Keep, none = FrameDisposal::None,
                      back = FrameDisposal::Background, prev = FrameDisposal::Previous;
  const Case cases[] = {
      {"kept", {Frame(0, 0, 4, 2, 10, keep), Frame(1, 1, 2, 1, 20, none)},
       {10, 10, 10, 10, 10, 20, 20, 10}, {}},
      {"cleared", {Frame(0, 0, 4, 2, 10, keep), Frame(1, 1, 2, 1, 20, back), Frame(0, 0, 1, 1, 30, none)},
       {30, 10, 10, 10, 10, 0, 0, 10}, {255, 255, 255, 255, 255, 0, 0, 255}},
      {"put_back", {Frame(0, 0, 4, 2, 10, keep), Frame(1, 1, 2, 1, 20, prev), Frame(3, 0, 1, 1, 30, none)},
       {10, 10, 10, 30, 10, 10, 10, 10}, {}},
      {"first_put_back", {Frame(0, 0, 4, 2, 10, prev), Frame(0, 0, 1, 1, 30, none)},
       {30, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 0, 0, 0}},
      {"transparent_pixel_leaves_the_canvas",
       {Frame(0, 0, 4, 2, 10, keep), Frame(0, 0, 2, 1, 20, none, {0, 255})},
       {10, 20, 10, 10, 10, 10, 10, 10}, {}},
      {"clipped_to_the_canvas", {Frame(0, 0, 4, 2, 10, keep), Frame(3, 1, 5, 5, 40, none), Frame(-2, -1, 3, 2, 50, none)},
       {50, 10, 10, 10, 10, 10, 10, 40}, {}},
      {"outside_the_canvas", {Frame(0, 0, 4, 2, 10, keep), Frame(9, 9, 2, 2, 40, back), Frame(0, 0, 1, 1, 50, none)},
       {50, 10, 10, 10, 10, 10, 10, 10}, {}},
      // 0 at alpha 128 over 200: (200 x 255 x 127 + 32512) / 65025 = 100.
      {"blended", {Frame(0, 0, 4, 2, 200, keep), Frame(0, 0, 1, 1, 0, none, {128})},
       {100, 200, 200, 200, 200, 200, 200, 200}, {}},
      {"replacing", {Frame(0, 0, 4, 2, 200, keep), Frame(0, 0, 1, 1, 0, none, {128}, false)},
       {0, 200, 200, 200, 200, 200, 200, 200}, {128, 255, 255, 255, 255, 255, 255, 255}},
      {"blended_onto_nothing", {Frame(1, 0, 1, 1, 60, none, {128})},
       {0, 60, 0, 0, 0, 0, 0, 0}, {0, 128, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image first = c.frames[0];
    first.animation.canvasWidth = 4;
    first.animation.canvasHeight = 2;
    first.pages.assign(c.frames.begin() + 1, c.frames.end());
    const std::vector<Image> shown = ComposedFrames(first);
    ASSERT_EQ(shown.size(), c.frames.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      EXPECT_EQ(shown[k].width, 4);
      EXPECT_EQ(shown[k].height, 2);
      EXPECT_EQ(shown[k].frame.delayMs, c.frames[k].frame.delayMs);
    }
    EXPECT_EQ(shown.back().colour, c.colour);
    EXPECT_EQ(shown.back().alpha, c.alpha);
  }
}

TEST(FrameComposer, MetadataGoesWithTheFirstFrameOnly) {
  Image first = Frame(0, 0, 2, 2, 1, FrameDisposal::None);
  first.animation.canvasWidth = 2;
  first.animation.canvasHeight = 2;
  first.metadata.icc = {1, 2, 3};
  first.metadata.sourceBytes = 99;
  first.pages.push_back(Frame(0, 0, 1, 1, 2, FrameDisposal::None));
  const std::vector<Image> shown = ComposedFrames(first);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].metadata.icc, first.metadata.icc);
  EXPECT_TRUE(shown[1].metadata.icc.empty());
  EXPECT_EQ(shown[1].metadata.sourceBytes, 99u);
  EXPECT_EQ(shown[1].colour, (std::vector<uint8_t>{2, 1, 1, 1}));
}

// Tiny frames on a vast canvas are refused where every frame becomes the whole canvas
// (TIFF pages, WebP), before any work; GIF keeps them as they are.
TEST(FrameComposer, VastCanvasesAreNotComposedBeyondTheBound) {
  Image first = Frame(0, 0, 1, 1, 1, FrameDisposal::None);
  first.animation.canvasWidth = 9000;
  first.animation.canvasHeight = 9000;  // 309 MiB a canvas
  for (int k = 0; k < 60; ++k) first.pages.push_back(Frame(k, k, 1, 1, 2, FrameDisposal::None));
  for (OutputType type : {OutputType::Tiff, OutputType::Webp}) {
    try {
      CheckOutputCanHold(type, first, L"out");
      ADD_FAILURE() << "not refused";
    } catch (const HostError& error) {
      EXPECT_NE(error.message.find(L"61 frames of 9000 x 9000"), std::wstring::npos);
    }
  }
  EXPECT_NO_THROW(CheckOutputCanHold(OutputType::Gif, first, L"out"));
  first.pages.resize(40);  // 12.4 GiB: within the bound
  EXPECT_NO_THROW(CheckOutputCanHold(OutputType::Tiff, first, L"out"));
}

}  // namespace
