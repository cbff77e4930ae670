// host/framelib/frame.cpp
// In-memory frames of the frame library stand-in: one packed pixel buffer per frame,
// rows answered by BuildLine, with per-row limits, lying rows and a call hook for hosts
// and tests.
#include "host/framelib/framelib.h"

#include <stdint.h>
#include <stdlib.h>
#include <new>

struct CFrame::State {
  int width;
  int height;
  int dataType;
  int bytesPerPixel;
  size_t stride;
  unsigned char* pixels;  // height * stride bytes, zero-filled at creation
  int* lineLimits;        // per row: the most pixels BuildLine answers, or -1 for no limit
  int* nullCounts;        // per row: the count a null answer claims, or -1 for a true row
  LineHook hook;
  void* hookUser;
  bool plain;             // no limit, lie or hook set yet: BuildLine's short path
};

int CFrame::BytesPerPixel(int dataType) {
  switch (dataType) {
    case 0:
    case 1:
      return 1;  // grey
    case 2:
      return 2;  // two-byte samples (e.g. 16-bit grey); effects treat it as opaque
    case 3:
      return 3;  // blue, green, red
    case 4:
      return 4;  // cyan, magenta, yellow, black
    default:
      return 4;  // any other type: four opaque bytes per pixel
  }
}

CFrame* CFrame::Create(int width, int height, int dataType) {
  if (width <= 0 || height <= 0) return nullptr;
  int bytesPerPixel = BytesPerPixel(dataType);
  uint64_t stride = (uint64_t)width * (uint64_t)bytesPerPixel;
  uint64_t total = stride * (uint64_t)height;
  if (total > (uint64_t)SIZE_MAX / 2) return nullptr;

  State* state = static_cast<State*>(calloc(1, sizeof(State)));
  CFrame* frame = new (std::nothrow) CFrame;
  unsigned char* pixels = static_cast<unsigned char*>(calloc((size_t)total, 1));
  int* limits = static_cast<int*>(malloc((size_t)height * sizeof(int)));
  int* nullCounts = static_cast<int*>(malloc((size_t)height * sizeof(int)));
  if (!state || !pixels || !limits || !nullCounts) {
    free(nullCounts);
    free(limits);
    free(pixels);
    free(state);
    delete frame;
    return nullptr;
  }
  for (int y = 0; y < height; ++y) limits[y] = nullCounts[y] = -1;
  state->width = width;
  state->height = height;
  state->dataType = dataType;
  state->bytesPerPixel = bytesPerPixel;
  state->stride = (size_t)stride;
  state->pixels = pixels;
  state->lineLimits = limits;
  state->nullCounts = nullCounts;
  state->plain = true;
  frame->state_ = state;
  return frame;
}

void CFrame::Destroy(CFrame* frame) {
  if (!frame) return;
  free(frame->state_->nullCounts);
  free(frame->state_->lineLimits);
  free(frame->state_->pixels);
  free(frame->state_);
  delete frame;
}

int CFrame::Width() const { return state_->width; }
int CFrame::Height() const { return state_->height; }
int CFrame::DataType() const { return state_->dataType; }
size_t CFrame::Stride() const { return state_->stride; }
unsigned char* CFrame::Pixels() { return state_->pixels; }

unsigned char* CFrame::BuildLine(int x, int y, int access, int* count) {
  const State* state = state_;
  // Hosts ask for every row of every run: a frame without limits, lies or a hook answers
  // the row at once, in a call that saves no registers.
  if (count && state->plain && (unsigned)y < (unsigned)state->height &&
      (unsigned)x < (unsigned)state->width) {
    *count = state->width - x;
    return state->pixels + (size_t)y * state->stride + (size_t)x * state->bytesPerPixel;
  }
  return AnswerLine(state_, x, y, access, count);
}

unsigned char* CFrame::AnswerLine(State* state, int x, int y, int access, int* count) {
  if (!count) return nullptr;
  unsigned char* row = nullptr;
  int available = 0;
  if (y >= 0 && y < state->height && x >= 0 && x < state->width) {
    available = state->width - x;
    int limit = state->lineLimits[y];
    if (limit >= 0 && limit < available) available = limit;
    if (available > 0)
      row = state->pixels + (size_t)y * state->stride + (size_t)x * state->bytesPerPixel;
  }
  if (y >= 0 && y < state->height && state->nullCounts[y] >= 0) {
    row = nullptr;
    available = state->nullCounts[y];
  }
  *count = available;
  if (state->hook) state->hook(state->hookUser, x, y, access, available);
  return row;
}

void CFrame::SetLineLimit(int y, int count) {
  if (y < 0 || y >= state_->height) return;
  state_->lineLimits[y] = count < 0 ? -1 : count;
  state_->plain = false;
}

void CFrame::SetNullLine(int y, int count) {
  if (y < 0 || y >= state_->height) return;
  state_->nullCounts[y] = count < 0 ? -1 : count;
  state_->plain = false;
}

void CFrame::SetLineHook(LineHook hook, void* user) {
  state_->hook = hook;
  state_->hookUser = user;
  state_->plain = false;
}
