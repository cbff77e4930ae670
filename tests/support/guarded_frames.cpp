// tests/support/guarded_frames.cpp
#include "tests/support/guarded_frames.h"

#include <string.h>

namespace {

// The module calls CFrame::BuildLine as a member: the frame in ECX, the rest on the
// stack, popped by the callee.
__attribute__((thiscall)) unsigned char* GuardedBuildLine(void* frame, int x, int y, int access,
                                                          int* count) {
  // The cast undoes the one in GuardedFrame::get(), so while the hook is in place every frame the
  // module passes here has to come from get().
  return static_cast<GuardedFrame*>(frame)->BuildLine(x, y, access, count);
}

}  // namespace

GuardedFrame::GuardedFrame(int bytesPerPixel, const std::vector<int>& rowPixels, uint8_t fill)
    : bytesPerPixel_(bytesPerPixel), rowPixels_(rowPixels) {
  for (int pixels : rowPixels_) {
    // The spare byte keeps the buffer from being empty for a row of 0 pixels. It is not copied on:
    // 10 pixels of 4 bytes make 41 bytes here and 40 in the guarded row, whose last byte touches
    // the no-access page.
    std::vector<char> bytes(static_cast<size_t>(pixels) * bytesPerPixel_ + 1,
                            static_cast<char>(fill));
    rows_.emplace_back(new GuardedText(bytes.data(), bytes.size() - 1));
  }
}

uint8_t* GuardedFrame::Row(int y) const { return reinterpret_cast<uint8_t*>(rows_[y]->get()); }

std::vector<uint8_t> GuardedFrame::RowCopy(int y) const {
  return std::vector<uint8_t>(Row(y), Row(y) + static_cast<size_t>(rowPixels_[y]) * bytesPerPixel_);
}

uint8_t* GuardedFrame::BuildLine(int x, int y, int access, int* count) {
  uint8_t* row = nullptr;
  int available = 0;
  // In a row of 10 pixels, x = 7 answers 3 pixels, while x = 10 or a y outside the frame answers
  // null and a count of 0. Refused calls are logged too.
  if (y >= 0 && y < Height() && x >= 0 && x < rowPixels_[y]) {
    available = rowPixels_[y] - x;
    row = Row(y) + static_cast<size_t>(x) * bytesPerPixel_;
  }
  if (count) *count = available;
  calls.push_back(FrameLineCall{x, y, access, available});
  return row;
}

GuardedFrameHook::GuardedFrameHook(HMODULE module)
    : hook_(module, "TSWFRM40.dll", "?BuildLine@CFrame@@QAEPAEHHHPAH@Z",
            reinterpret_cast<void*>(&GuardedBuildLine)) {}
