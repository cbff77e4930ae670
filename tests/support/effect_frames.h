// tests/support/effect_frames.h
// What a host brings to an effect run, for the effect tests: stand-in frames whose
// BuildLine calls are logged, a progress callback that logs its reports and can ask to
// stop at a chosen one, and an effect record over two frames.
#ifndef POSTER_TESTS_EFFECT_FRAMES_H
#define POSTER_TESTS_EFFECT_FRAMES_H

#include <stdint.h>

#include <vector>

#include "base/hostrecords.h"
#include "host/framelib/framelib.h"

struct LineCall {
  int x, y, access, count;
};

// A frame of the stand-in library with every BuildLine call logged.
class LoggedFrame {
 public:
  LoggedFrame(int width, int height, int dataType);
  ~LoggedFrame();
  LoggedFrame(const LoggedFrame&) = delete;
  LoggedFrame& operator=(const LoggedFrame&) = delete;

  CFrame* get() const { return frame_; }
  int RowBytes() const;
  uint8_t* Row(int y);
  std::vector<uint8_t> RowCopy(int y);
  void Fill(uint8_t value);
  // Byte i of row y becomes (i * 37 + y * 11 + 5) mod 256.
  void FillPattern();
  // Rows asked for, in call order, with the given access.
  std::vector<int> RowsFetched(int access) const;

  std::vector<LineCall> calls;

 private:
  static void Hook(void* user, int x, int y, int access, int count);
  CFrame* frame_ = nullptr;
};

struct ProgressCall {
  int done, total, flag;
};

// Clears the log; the callback answers "stop" at report number stopAt (0-based), or
// never when stopAt is negative.
void ResetProgress(int stopAt = -1);
const std::vector<ProgressCall>& ProgressCalls();
int FX RecordProgress(int done, int total, int flag);

// A record with every host byte set to a pattern, the progress callback, the frames
// and the area; privateData null.
FxEffectContext MakeEffectContext(LoggedFrame* source, LoggedFrame* destination, int dataType,
                                  int left, int top, int right, int bottom);

#endif
