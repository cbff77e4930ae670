// tests/support/effect_frames.cpp
#include "tests/support/effect_frames.h"

#include <gtest/gtest.h>
#include <string.h>

#include "host/fxclient/effect_record.h"

LoggedFrame::LoggedFrame(int width, int height, int dataType)
    : frame_(CFrame::Create(width, height, dataType)) {
  // A constructor has no result to return, so a failed creation is recorded as a test failure and
  // frame_ stays null; the row and fill methods need a non-null frame.
  if (!frame_) {
    ADD_FAILURE() << "CFrame::Create(" << width << ", " << height << ", " << dataType
                  << ") failed";
    return;
  }
  // The hook keeps this object's address, which stays valid because copying is deleted.
  frame_->SetLineHook(&LoggedFrame::Hook, this);
}

LoggedFrame::~LoggedFrame() { CFrame::Destroy(frame_); }

void LoggedFrame::Hook(void* user, int x, int y, int access, int count) {
  static_cast<LoggedFrame*>(user)->calls.push_back(LineCall{x, y, access, count});
}

int LoggedFrame::RowBytes() const { return (int)frame_->Stride(); }

// Goes straight to the pixel memory instead of through BuildLine, so a test's own reads and writes
// add nothing to calls.
uint8_t* LoggedFrame::Row(int y) { return frame_->Pixels() + (size_t)y * frame_->Stride(); }

std::vector<uint8_t> LoggedFrame::RowCopy(int y) {
  return std::vector<uint8_t>(Row(y), Row(y) + RowBytes());
}

void LoggedFrame::Fill(uint8_t value) {
  memset(frame_->Pixels(), value, frame_->Stride() * (size_t)frame_->Height());
}

void LoggedFrame::FillPattern() {
  // The step of 37 is odd, so any 256 consecutive bytes of a row all differ; byte 10 of row 2 is
  // 397 mod 256 = 141.
  for (int y = 0; y < frame_->Height(); ++y)
    for (int i = 0; i < RowBytes(); ++i) Row(y)[i] = (uint8_t)(i * 37 + y * 11 + 5);
}

std::vector<int> LoggedFrame::RowsFetched(int access) const {
  std::vector<int> rows;
  // A row fetched twice is listed twice.
  for (const LineCall& c : calls)
    if (c.access == access) rows.push_back(c.y);
  return rows;
}

namespace {
// The callback takes no user pointer, so its log is shared by all tests and lasts until
// ResetProgress.
std::vector<ProgressCall> progressCalls;
int progressStopAt = -1;
}  // namespace

void ResetProgress(int stopAt) {
  progressCalls.clear();
  progressStopAt = stopAt;
}

const std::vector<ProgressCall>& ProgressCalls() { return progressCalls; }

int FX RecordProgress(int done, int total, int flag) {
  progressCalls.push_back(ProgressCall{done, total, flag});
  // The report just added has index size - 1, so stopAt 0 stops at the first; later reports get 0
  // again.
  return (int)progressCalls.size() - 1 == progressStopAt ? 1 : 0;
}

FxEffectContext MakeEffectContext(LoggedFrame* source, LoggedFrame* destination, int dataType,
                                  int left, int top, int right, int bottom) {
  FxEffectContext context;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&context);
  // Must precede SetEffectRecord, or the pattern would overwrite the fields it sets.
  for (size_t i = 0; i < sizeof context; ++i) bytes[i] = (uint8_t)(0xA0 + i);
  SetEffectRecord(&context, source ? source->get() : nullptr,
                  destination ? destination->get() : nullptr, dataType, &RecordProgress, left,
                  top, right, bottom);
  return context;
}
