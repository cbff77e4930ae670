// tests/support/guarded_frames.h
// Host frames whose every row ends at a no-access page, so that an effect reading or
// writing one byte past the row it was given faults at once. Row y holds a chosen
// number of pixels (0: no row); BuildLine(x, y) answers the pixels from x to the row's
// end. The frames answer the module's own BuildLine import, which a GuardedFrameHook
// redirects to them for as long as it lives.
#ifndef POSTER_TESTS_GUARDED_FRAMES_H
#define POSTER_TESTS_GUARDED_FRAMES_H

#include <stdint.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "base/hostrecords.h"
#include "tests/support/guarded_text.h"
#include "tests/support/iat_hook.h"

struct FrameLineCall {
  int x, y, access, count;  // count as answered
};

class GuardedFrame {
 public:
  // rowPixels[y] pixels in row y, every byte set to fill.
  GuardedFrame(int bytesPerPixel, const std::vector<int>& rowPixels, uint8_t fill);
  GuardedFrame(const GuardedFrame&) = delete;
  GuardedFrame& operator=(const GuardedFrame&) = delete;

  // What goes into a record's srcFrame or dstFrame.
  CFrame* get() { return reinterpret_cast<CFrame*>(this); }
  int Height() const { return static_cast<int>(rowPixels_.size()); }
  int RowPixels(int y) const { return rowPixels_[y]; }
  uint8_t* Row(int y) const;
  std::vector<uint8_t> RowCopy(int y) const;

  // The frame's answer to BuildLine, logged.
  uint8_t* BuildLine(int x, int y, int access, int* count);
  std::vector<FrameLineCall> calls;

 private:
  int bytesPerPixel_;
  std::vector<int> rowPixels_;
  std::vector<std::unique_ptr<GuardedText>> rows_;
};

// While it lives, the module's BuildLine calls go to the GuardedFrame passed as the
// frame. One at a time.
class GuardedFrameHook {
 public:
  explicit GuardedFrameHook(HMODULE module);
  bool installed() const { return hook_.installed(); }

 private:
  ImportHook hook_;
};

#endif
