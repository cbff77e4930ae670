// host/framelib/framelib.h
// The stand-in of the host's frame library, TSWFRM40.dll: in-memory frames for hosts and
// tests, with the two operations effects import, CFrame::BuildLine and HSLtoRGB. Like a
// Windows C++ frame library it exports those two only under their decorated names
// (host/framelib/framelib.def), so its hosts call them through the same binding as
// effects do (frames/frameimports.h); the rest of CFrame is the stand-in's own.
#ifndef POSTER_HOST_FRAMELIB_H
#define POSTER_HOST_FRAMELIB_H

#include <stddef.h>

#include "frames/frameimports.h"

#ifdef FRAMELIB_BUILD
#define FRAMELIB_API __declspec(dllexport)
#else
#define FRAMELIB_API __declspec(dllimport)
#endif

// Hue, saturation and lightness (each 0..255) to a colour.
#ifdef FRAMELIB_BUILD
void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness, _rgb* out);
#else
inline void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness,
                     _rgb* out) {
  FrameHSLtoRGB(hue, saturation, lightness, out);
}
#endif

class CFrame {
 public:
  // Observes every BuildLine call after it has decided its answer.
  typedef void (*LineHook)(void* user, int x, int y, int access, int count);

  // A zero-filled frame of width x height pixels of a data type (0 and 1 grey, 3 BGR,
  // 4 CMYK; see BytesPerPixel for the others). Null when it cannot be made.
  FRAMELIB_API static CFrame* Create(int width, int height, int dataType);
  FRAMELIB_API static void Destroy(CFrame* frame);
  // Bytes per pixel of a data type.
  FRAMELIB_API static int BytesPerPixel(int dataType);

  FRAMELIB_API int Width() const;
  FRAMELIB_API int Height() const;
  FRAMELIB_API int DataType() const;
  FRAMELIB_API size_t Stride() const;    // bytes from one row to the next
  FRAMELIB_API unsigned char* Pixels();  // row 0; row y starts at Pixels() + y * Stride()

  // Pointer to pixel (x, y). *count comes in as the pixels wanted and goes out as the
  // pixels available from x to the row's end, or 0 (no row: y or x outside the frame,
  // or a limit set below). access: 0 read, 1 write; both give the frame's own memory.
#ifdef FRAMELIB_BUILD
  unsigned char* BuildLine(int x, int y, int access, int* count);
#else
  unsigned char* BuildLine(int x, int y, int access, int* count) {
    return FrameBuildLine(this, x, y, access, count);
  }
#endif

  // Hooks for hosts and tests: row y answers at most count pixels (0: no row); a
  // negative count removes the limit.
  FRAMELIB_API void SetLineLimit(int y, int count);
  // A lying row, for testing effects against a library that answers badly: row y
  // answers a null pointer while *count says count pixels; a negative count ends the lie.
  FRAMELIB_API void SetNullLine(int y, int count);
  FRAMELIB_API void SetLineHook(LineHook hook, void* user);

 private:
  CFrame() = default;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;
  struct State;
  // BuildLine's answer for a frame with limits, lies or a hook, kept out of line so that
  // the plain answer saves no registers.
  __attribute__((noinline)) static unsigned char* AnswerLine(State* state, int x, int y,
                                                             int access, int* count);
  State* state_ = nullptr;
};

#endif
