// tests/frames/frames_checking.h
// A frame library for one test only, written in assembly (frames_checking.S) and built
// as TSWFRM40.dll into a folder of its own: its two operations check the calling
// conventions of the binary contract and count every call that breaks them.
//
// BuildLine takes the frame from ECX and must be one of the two frames handed to
// CheckedUseFrames; it answers like the stand-in (the pixels from x to the row's end,
// count 0 outside the frame) and returns with ret 16. A call that brings a known frame
// where x belongs (a caller that dropped __thiscall), or no known frame in ECX, is a
// line fault: the first gets count 0 and leaves the stack to its caller, the second
// null without its arguments being touched. HSLtoRGB is __cdecl: a
// plain ret. It echoes its arguments, blue = hue, green = saturation, red = lightness,
// so that a test sees which argument arrived where. Both overwrite their own argument
// slots before they return, as a callee may, so that a caller that expects a different
// clean-up reads garbage rather than its own values.
#ifndef POSTER_TESTS_FRAMES_CHECKING_H
#define POSTER_TESTS_FRAMES_CHECKING_H

#include <stdint.h>

// A frame of the checking library: packed rows of width * bytesPerPixel bytes.
struct CheckedFrame {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t bytesPerPixel;
  int32_t stride;
};

struct CheckedCounts {
  int32_t lineCalls;
  int32_t lineFaults;
  int32_t colourCalls;
};

// The library's own exports, looked up with GetProcAddress.
typedef void(__cdecl* CheckedUseFramesFn)(CheckedFrame* source, CheckedFrame* destination);
typedef void(__cdecl* CheckedCountsFn)(CheckedCounts* out);

#endif
